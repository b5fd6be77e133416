#ifndef JSONPRINTER_H
#define JSONPRINTER_H

#include "reportPrinter.h"

class JsonLine;

// JSON Lines: every report one compact object with its "type", written to
// standard output field by field in the schema's order.
class JsonPrinter : public ReportPrinter
{
public:
    void print(const Report &report) override;
    std::FILE *stream() const override { return out; }
    void writeToStandardError() override { out = stderr; }

    // The report's object, closed, without line feed.
    static QByteArray object(const Report &report);

private:
    std::FILE *out = stdout;
};

#endif
