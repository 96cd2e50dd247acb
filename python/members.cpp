#include "members.h"

#include "lineoutput.h"

namespace py = pybind11;

namespace {

// The program's own JSON, read by Python's: one home for the members.
py::dict fromJson(const std::string& json) {
    // Kept to the end: a static py::object would be released after the interpreter is
    // gone, and freeing it then aborts the process.
    static const py::handle loads = py::object(py::module_::import("json").attr("loads")).release();
    return loads(text(json));
}

}  // namespace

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
