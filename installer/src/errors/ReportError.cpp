/*
 * Builds an error report from a message resource and an exception, and shows it through the hook
 * or, without one, in a message box. ReportError only informs, while ReportErrorQuery offers OK
 * and Cancel and returns TRUE just for OK. Both hand their extra arguments to Report as values for
 * the message text.
 */
#include "installer/ReportError.h"

#include "installer/CXException.h"
#include "installer/InstallMessageBox.h"
#include "installer/TextHelpers.h"

namespace {
ErrorReportFn g_report = nullptr;

int Report(UINT messageId, CException* e, int buttons, va_list args) {
    try {
        CErrorReport report;
        report.messageId = messageId;
        report.buttons = buttons;
        FormatResourceV(report.message, messageId, args);

        std::unique_ptr<CXException> converted;
        CXException* x =
            e && e->IsKindOf(RUNTIME_CLASS(CXException)) ? static_cast<CXException*>(e) : nullptr;
        if (!x) {
            // A null exception is reported as a plain CXException with cause 1.
            converted = e ? ConvertException(*e) : std::make_unique<CXException>(1);
            x = converted.get();
        }
        x->ResetMessage();
        // The texts are copied because the message is shared and the next ResetMessage overwrites
        // it.
        report.title = CXException::Message().title;
        report.explanation = CXException::Message().explanation;
        // Message 17 with a file exception of cause 3 reads "17.3 (CXFileException)".
        FormatString(report.information, "%d.%d (%s)", int(messageId), int(x->m_cause),
                     x->GetRuntimeClass()->m_lpszClassName);
        converted.reset();

        if (g_report) return g_report(report);
        CString text =
            report.message + "\n" + report.title + "\n" + report.explanation + "\n" + report.information;
        return InstallMessageBox(text, buttons ? kInstallBoxOkCancel : kInstallBoxOk);
    } catch (...) {
        // A report that cannot be made stops the run rather than pass for a confirmation.
        return kInstallAnswerCancel;
    }
}
} // namespace

ErrorReportFn SetErrorReportHook(ErrorReportFn fn) {
    ErrorReportFn old = g_report;
    g_report = fn;
    return old;
}

void ReportError(UINT messageId, CException* e, ...) {
    va_list args;
    va_start(args, e);
    Report(messageId, e, 0, args);
    va_end(args);
}

BOOL ReportErrorQuery(UINT messageId, CException* e, ...) {
    va_list args;
    va_start(args, e);
    int answer = Report(messageId, e, 1, args);
    va_end(args);
    return answer == kInstallAnswerOk;
}
