#ifndef MARKUPSCANNER_H
#define MARKUPSCANNER_H

#include <QtGlobal>

#include <cstring>

// Follows a response byte by byte just far enough to tell whether it is
// between markup (in text) or inside a tag, comment, CDATA section,
// processing instruction or document type declaration. The decoder hands the
// parser only stretches that end outside markup, so the parser never scans
// the same unfinished comment or tag again with one more line, which would
// cost time quadratic in its length. It also counts a start tag's attributes,
// so that an element with too many is refused before it is parsed.
class MarkupScanner
{
public:
    // Takes the next byte; true when it closed a construct and left the
    // scanner in text again.
    bool advance(char c);
    bool inText() const { return state == Text; }
    // Attribute values opened so far in the current (or last) start tag.
    int attributeCount() const { return attributes; }
    // How many bytes from p on can be taken without anything advance()
    // reports changing, but the attribute count below attributeLimit: text up
    // to a '<' or line feed, the rest of a tag up to its '>' with its quoted
    // values (each counted as advance() counts it). Most of a listing is such
    // bytes, so the caller skips them without a call per byte, and still sees
    // the value that takes the count over the limit through advance().
    qsizetype quietRun(const char *p, const char *end, int attributeLimit)
    {
        const char *q = p;
        if (state == Text) {
            while (q != end && *q != '<' && *q != '\n')
                ++q;
        } else if (state == Tag) {
            for (;;) {
                if (quote) {
                    const void *hit = std::memchr(q, quote, size_t(end - q));
                    if (!hit)
                        return end - p;
                    q = static_cast<const char *>(hit) + 1;
                    quote = 0;
                }
                while (q != end && *q != '"' && *q != '\'' && *q != '>')
                    ++q;
                if (q == end || *q == '>' || attributes >= attributeLimit)
                    break;
                quote = *q++;
                ++attributes;
            }
        }
        return q - p;
    }
    void reset() { *this = MarkupScanner(); }

private:
    enum State : unsigned char { Text, Open, Bang, BangDash, Tag, Comment, CData, Pi, Declaration };

    bool tagByte(char c);
    bool declarationByte(char c);
    bool doubleClosingByte(char c, char closing);
    bool leave();

    State state = Text;
    // Where a comment or instruction returns to: text, or the declaration
    // whose internal subset holds it.
    State outer = Text;
    char quote = 0;
    // Closing characters seen in a row: '-' in a comment, ']' in a CDATA
    // section, '?' in an instruction.
    int run = 0;
    int depth = 0; // '[' nesting in a declaration
    int attributes = 0;
};

#endif
