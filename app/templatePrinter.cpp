#include "templatePrinter.h"
#include "print.h"
#include "textPrinter.h"

void TemplatePrinter::print(const Report &report)
{
    if (std::holds_alternative<ErrorReport>(report) || std::holds_alternative<UsageReport>(report)) {
        TextPrinter().print(report);
        return;
    }
    if (const auto *result = std::get_if<ResultReport>(&report); result && result->ok())
        return;
    QByteArray rendered = format.render(report);
    if (collapsing) {
        if (rendered == lastRendered)
            return;
        lastRendered = rendered;
    }
    writeLine(std::move(rendered), out);
}

void TemplatePrinter::clearLine()
{
    if (lastRendered && lastRendered->isEmpty())
        return;
    lastRendered = QByteArray("");
    writeLine(QByteArray(), out);
}
