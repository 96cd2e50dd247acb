#include "members.h"

#include "lineoutput.h"

namespace py = pybind11;

namespace {

// json.loads, set at import. Kept to the end: released after the interpreter is gone, it
// would abort the process.
py::handle loads;

// The program's own JSON, read by Python's: one home for the members.
py::dict fromJson(const std::string& json) {
    return loads(text(json));
}

}  // namespace

void loadMembers() {
    // Here, not at first use: a static made on first use would let a thread that waits for
    // it hold the GIL that the thread making it needs for the import.
    loads = py::object(py::module_::import("json").attr("loads")).release();
}

py::str text(const std::string& utf8) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogateescape");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

py::dict findingMembers(const Finding& f, const std::string& source) {
    return fromJson(findingJson(f, source));
}

py::dict summaryMembers(const FileEnd& file) {
    return fromJson(fileSummaryJson(file));
}
