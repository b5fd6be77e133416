#include "markupScanner.h"

bool MarkupScanner::advance(char c)
{
    switch (state) {
    case Text:
        if (c == '<') {
            state = Open;
            outer = Text;
        }
        return false;
    case Open:
        if (c == '!') {
            state = Bang;
            return false;
        }
        if (c == '?') {
            state = Pi;
            run = 0;
            return false;
        }
        if (outer != Text)
            return declarationByte(c);
        attributes = 0;
        return tagByte(c);
    case Bang:
        if (c == '-') {
            state = BangDash;
            return false;
        }
        if (c == '[' && outer == Text) {
            state = CData;
            run = 0;
            return false;
        }
        if (outer == Text) {
            depth = 0;
            quote = 0;
        }
        return declarationByte(c);
    case BangDash:
        if (c == '-') {
            state = Comment;
            run = 0;
            return false;
        }
        return outer == Text ? tagByte(c) : declarationByte(c);
    case Tag:
        return tagByte(c);
    case Comment:
        return doubleClosingByte(c, '-');
    case CData:
        return doubleClosingByte(c, ']');
    case Pi:
        if (c == '>' && run > 0)
            return leave();
        run = c == '?' ? 1 : 0;
        return false;
    case Declaration:
        return declarationByte(c);
    }
    return false;
}

bool MarkupScanner::leave()
{
    state = outer;
    run = 0;
    return state == Text;
}

bool MarkupScanner::tagByte(char c)
{
    state = Tag;
    if (quote) {
        if (c == quote)
            quote = 0;
    } else if (c == '"' || c == '\'') {
        quote = c;
        ++attributes;
    } else if (c == '>') {
        state = Text;
        return true;
    }
    return false;
}

bool MarkupScanner::declarationByte(char c)
{
    state = Declaration;
    if (quote) {
        if (c == quote)
            quote = 0;
    } else if (c == '"' || c == '\'') {
        quote = c;
    } else if (c == '[') {
        ++depth;
    } else if (c == ']') {
        if (depth > 0)
            --depth;
    } else if (c == '<' && depth > 0) {
        state = Open;
        outer = Declaration;
    } else if (c == '>' && depth == 0) {
        state = Text;
        outer = Text;
        return true;
    }
    return false;
}

// "-->" ends a comment and "]]>" a CDATA section: two or more of the closing
// character, then '>'.
bool MarkupScanner::doubleClosingByte(char c, char closing)
{
    if (c == closing) {
        ++run;
        return false;
    }
    if (c == '>' && run >= 2)
        return leave();
    run = 0;
    return false;
}
