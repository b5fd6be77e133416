#ifndef EMULATOR_REQUESTFRAMER_H
#define EMULATOR_REQUESTFRAMER_H

#include <QByteArray>
#include <QList>
#include <QString>

// Finds where one request document ends in a client's byte stream without
// parsing it. An XML reader fed piece by piece reads an unfinished comment,
// text section or start tag again from its beginning on every piece, which is
// quadratic in the pieces; here each byte is looked at once, and the finished
// document is then parsed whole, once. It also refuses, before any parsing,
// what no request has: text outside the root, declarations, mismatched or too
// deeply nested tags, and elements with too many attributes.
class RequestFramer
{
public:
    enum class Verdict {
        Incomplete, // every byte given was taken; the document goes on
        Complete,   // document() holds one whole document
        Malformed,  // problem() says why; the document is to be refused
    };

    // Takes bytes from data[*offset..size) up to and including the byte that
    // decides, and advances *offset past what it took.
    Verdict feed(const char *data, qsizetype size, qsizetype *offset);

    const QByteArray &document() const { return bytes; }
    // The root element's name once its start tag has been read, else empty.
    QString rootName() const { return QString::fromUtf8(root); }
    QString problem() const { return why; }

    // Starts the next document; what is left of the current line is skipped
    // first (a request is one document followed by a line feed).
    void next();

private:
    enum class State {
        SkipLine, Outside, Text, Open, Bang, Comment, CData, Instruction, StartTag, EndTag
    };

    Verdict malformed(const QString &reason);
    Verdict closeStartTag(bool empty);
    Verdict closeEndTag();

    State state = State::Outside;
    QByteArray bytes;
    QByteArray root;
    QList<QByteArray> open; // names of the elements not yet closed
    QByteArray name;        // of the tag being read
    QByteArray bang;        // what follows "<!" until it is known
    bool inName = false;
    char quote = 0;
    char previous = 0;      // last byte of the tag outside quotes, or of the markup
    int marks = 0;          // closing characters seen in a row: "--" of a comment, "]]" of CDATA
    int attributes = 0;
    QString why;
};

#endif
