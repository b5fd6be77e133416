#include "requestFramer.h"

namespace {

// Deeper nesting than any request needs is refused (a request and its
// metadata child are two levels).
constexpr int maxDepth = 16;
// The longest request element, PlaylistAdd with its metadata, has about
// twenty attributes. The XML reader compares every attribute of an element
// with each other, so that count must stay small before it ever parses.
constexpr int maxAttributes = 64;

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool startsName(char c)
{
    return !isSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\''
           && c != '&' && c != '!' && c != '?' && !(c >= '0' && c <= '9') && c != '-' && c != '.';
}

} // namespace

void RequestFramer::next()
{
    state = State::SkipLine;
    bytes.clear();
    root.clear();
    open.clear();
    why.clear();
}

RequestFramer::Verdict RequestFramer::malformed(const QString &reason)
{
    why = reason;
    return Verdict::Malformed;
}

RequestFramer::Verdict RequestFramer::closeStartTag(bool empty)
{
    if (open.isEmpty())
        root = name;
    if (empty) {
        state = open.isEmpty() ? State::Outside : State::Text;
        return open.isEmpty() ? Verdict::Complete : Verdict::Incomplete;
    }
    if (open.size() >= maxDepth)
        return malformed(QStringLiteral("nesting too deep"));
    open.append(name);
    state = State::Text;
    return Verdict::Incomplete;
}

RequestFramer::Verdict RequestFramer::closeEndTag()
{
    if (open.isEmpty() || open.last() != name)
        return malformed(QStringLiteral("end tag does not match"));
    open.removeLast();
    state = open.isEmpty() ? State::Outside : State::Text;
    return open.isEmpty() ? Verdict::Complete : Verdict::Incomplete;
}

RequestFramer::Verdict RequestFramer::feed(const char *data, qsizetype size, qsizetype *offset)
{
    static const QByteArray commentStart("--");
    static const QByteArray cdataStart("[CDATA[");
    qsizetype i = *offset;
    qsizetype kept = i; // start of the bytes that belong to the document
    Verdict verdict = Verdict::Incomplete;
    for (; i < size && verdict == Verdict::Incomplete; ++i) {
        const char c = data[i];
        switch (state) {
        case State::SkipLine:
            if (c == '\n')
                state = State::Outside;
            kept = i + 1;
            break;
        case State::Outside:
            if (c == '<') {
                state = State::Open;
            } else if (!isSpace(c)) {
                verdict = malformed(QStringLiteral("text outside the root element"));
            } else if (bytes.isEmpty() && kept == i) {
                kept = i + 1; // blank lines between documents
            }
            break;
        case State::Text:
            if (c == '<')
                state = State::Open;
            break;
        case State::Open:
            if (c == '?') {
                state = State::Instruction;
                previous = 0;
            } else if (c == '!') {
                state = State::Bang;
                bang.clear();
            } else if (c == '/') {
                state = State::EndTag;
                name.clear();
                inName = true;
            } else if (startsName(c)) {
                state = State::StartTag;
                name = QByteArray(1, c);
                inName = true;
                quote = 0;
                previous = 0;
                attributes = 0;
            } else {
                verdict = malformed(QStringLiteral("not a tag"));
            }
            break;
        case State::Bang:
            bang.append(c);
            if (bang == commentStart) {
                state = State::Comment;
                marks = 0;
            } else if (bang == cdataStart && !open.isEmpty()) {
                state = State::CData;
                marks = 0;
            } else if (!commentStart.startsWith(bang) && !cdataStart.startsWith(bang)) {
                verdict = malformed(QStringLiteral("declarations are not accepted"));
            }
            break;
        case State::Comment:
        case State::CData: {
            const char mark = state == State::Comment ? '-' : ']';
            if (c == '>' && marks >= 2)
                state = open.isEmpty() ? State::Outside : State::Text;
            else
                marks = c == mark ? marks + 1 : 0;
            break;
        }
        case State::Instruction:
            if (c == '>' && previous == '?')
                state = open.isEmpty() ? State::Outside : State::Text;
            previous = c;
            break;
        case State::StartTag:
            if (quote) {
                if (c == quote)
                    quote = 0;
                break;
            }
            if (inName && !isSpace(c) && c != '/' && c != '>') {
                name.append(c);
                break;
            }
            if (inName && open.isEmpty())
                root = name; // known before the attributes, for the answer's name
            inName = false;
            if (c == '>') {
                verdict = closeStartTag(previous == '/');
            } else if (c == '"' || c == '\'') {
                quote = c;
                previous = c;
            } else if (c == '=') {
                if (++attributes > maxAttributes)
                    verdict = malformed(QStringLiteral("too many attributes"));
                previous = c;
            } else if (!isSpace(c)) {
                previous = c;
            }
            break;
        case State::EndTag:
            if (c == '>')
                verdict = closeEndTag();
            else if (isSpace(c))
                inName = false;
            else if (inName)
                name.append(c);
            else
                verdict = malformed(QStringLiteral("end tag does not match"));
            break;
        }
    }
    if (i > kept)
        bytes.append(data + kept, i - kept);
    *offset = i;
    return verdict;
}
