#include "members.h"

#include "lineoutput.h"

namespace py = pybind11;

py::str text(const std::string& utf8) {
    PyObject* decoded =
        PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "surrogateescape");
    if (decoded == nullptr) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}

py::dict findingMembers(const Finding& f, const std::string& source) {
    py::dict d;
    d["file"] = text(f.file);
    d["kind"] = f.kind;
    d["kind_name"] = kindName(f.kind);
    d["code"] = std::string(f.codeName());
    d["message"] = text(f.message);
    d["source"] = text(source);
    d["result"] = f.result;
    if (!f.check.empty()) {
        d["check"] = text(f.check);
        if (f.rejectReason >= 0) {
            d["reject_reason"] = f.rejectReason;
            d["reject_text"] = text(f.message);
        }
    }
    if (f.where) {
        const Location& at = *f.where;
        d["offset"] = at.offset;
        d["line"] = at.line;
        if (at.column > 0) d["column"] = at.column;
        if (at.message > 0) {
            d["message_number"] = at.message;
            d["msg_type"] = text(at.msgType);
        }
        if (!at.field.empty()) d["field"] = text(at.field);
        if (at.atEnd) d["at_end"] = true;
    }
    if (!f.note.empty()) d["note"] = text(f.note);
    return d;
}

py::dict summaryMembers(const FileEnd& file) {
    const FileSummary& s = file.summary;
    py::dict d;
    d["source"] = text(file.source);
    d["result"] = file.result;
    d["framing"] = s.framing;
    d["delimiter"] = text(s.delimiter);
    d["messages"] = s.messages;
    d["messages_with_findings"] = s.messagesWithFindings;
    if (s.judged) d["dictionary_findings"] = file.dictionaryFindings;
    d["lines_passed_over"] = s.linesPassedOver;
    return d;
}
