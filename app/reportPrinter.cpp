#include "reportPrinter.h"
#include "jsonPrinter.h"
#include "outputTemplate.h"
#include "print.h"
#include "templatePrinter.h"
#include "textPrinter.h"

std::unique_ptr<ReportPrinter> ReportPrinter::make(bool structured, const OutputTemplate &format)
{
    if (!format.isEmpty())
        return std::make_unique<TemplatePrinter>(format);
    if (structured)
        return std::make_unique<JsonPrinter>();
    return std::make_unique<TextPrinter>();
}

void ReportPrinter::setEngine(const QString &label)
{
    engine = label;
    enginePrefix = printable(label) + ": ";
}

void ReportPrinter::writeLine(QByteArray line, std::FILE *stream)
{
    line += '\n';
    writeOutput(stream, line.constData(), size_t(line.size()));
}
