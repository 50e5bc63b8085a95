/*
 * Walks zero-terminated text with one forward-moving cursor, reading markup the way the XML parser
 * does and counting element depth. elementStart raises the depth, while end tags and "/>" lower
 * it; comments, CDATA, declarations and other markup are skipped whole. markup chooses a branch by
 * what follows '<', and each branch returns Next to go on, Stop where the parser would give up, or
 * TooDeep with the position of the offending element. After a stop, remainingFits counts each
 * element start still ahead as one more level, so the answer does not depend on how the rest would
 * be read.
 */
#include "xmlNestingCheck.h"

#include <cstring>

namespace peru {

namespace {

// The six C white-space bytes; no others count.
bool isWhite(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Name characters as the parser sees them in UTF-8 text: every byte from 127
// up counts as a letter.
bool isNameStart(unsigned char c) {
    // Bytes from 127 up pass, so every UTF-8 lead and continuation byte, and 127 itself, is a name
    // character.
    return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(unsigned char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Lowers only ASCII letters and leaves every other byte unchanged.
char lower(unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// Every read depends on the terminating zero: each loop checks atEnd or a zero byte before it
// moves on.
class NestingScanner {
public:
    NestingScanner(const char* text, int maxDepth)
        : m_text(reinterpret_cast<const unsigned char*>(text)), m_at(m_text),
          m_maxDepth(maxDepth) {}

    bool run(size_t* offset);

private:
    enum class Step { Next, Stop, TooDeep };

    bool atEnd() const { return *m_at == 0; }

    // Returns false as soon as the text ends, so it never reads past the zero byte.
    bool startsWith(const char* literal, bool ignoreCase) const {
        for (size_t i = 0; literal[i]; ++i) {
            const unsigned char c = m_at[i];
            if (c == 0) return false;
            if (ignoreCase ? lower(c) != lower(static_cast<unsigned char>(literal[i]))
                           : c != static_cast<unsigned char>(literal[i]))
                return false;
        }
        return true;
    }

    // White space, and the byte-order marks and non-characters the parser
    // skips along with it.
    void skipWhite() {
        while (!atEnd()) {
            // The && chain stops at the first mismatch, so m_at[2] is read only when m_at[1] was
            // not the terminating zero.
            if (m_at[0] == 0xEF &&
                ((m_at[1] == 0xBB && m_at[2] == 0xBF) ||
                 (m_at[1] == 0xBF && (m_at[2] == 0xBE || m_at[2] == 0xBF)))) {
                m_at += 3;
                continue;
            }
            if (!isWhite(*m_at)) return;
            ++m_at;
        }
    }

    // On success the cursor lands just after the terminator; on failure it stays where it was.
    bool skipPast(const char* terminator) {
        const char* found = std::strstr(reinterpret_cast<const char*>(m_at), terminator);
        if (!found) return false;
        m_at = reinterpret_cast<const unsigned char*>(found) + std::strlen(terminator);
        return true;
    }

    // Does not move when the first byte is no name start.
    bool readName() {
        if (!isNameStart(*m_at)) return false;
        while (!atEnd() && isNameChar(*m_at)) ++m_at;
        return true;
    }

    // name = "value", 'value' or an unquoted value.
    bool readAttribute() {
        skipWhite();
        if (!readName()) return false;
        skipWhite();
        if (*m_at != '=') return false;
        ++m_at;
        skipWhite();
        // A name and '=' with nothing after them are treated as a parser error.
        if (atEnd()) return false;
        if (*m_at == '\'' || *m_at == '"') {
            const char quote[2] = {static_cast<char>(*m_at), 0};
            ++m_at;
            // An unclosed quote sends the cursor to the terminating zero, so the walk ends there.
            if (!skipPast(quote)) m_at += std::strlen(reinterpret_cast<const char*>(m_at));
            return true;
        }
        // An unquoted value ends at white space, '/' or '>', and a quote inside it is an error.
        while (!atEnd() && !isWhite(*m_at) && *m_at != '/' && *m_at != '>') {
            if (*m_at == '\'' || *m_at == '"') return false;
            ++m_at;
        }
        return true;
    }

    Step declaration();
    Step elementStart();
    Step endTag();
    Step markup();
    bool remainingFits();

    const unsigned char* m_text;
    const unsigned char* m_at;
    const unsigned char* m_tooDeepAt = nullptr;
    int m_maxDepth;
    int m_depth = 0;
};

// The cursor starts just past "<?xml". The three known pseudo-attributes are read with
// readAttribute, and any other run is skipped up to white space or '>'. Reaching the end before
// '>' stops the walk.
NestingScanner::Step NestingScanner::declaration() {
    m_at += 5;
    while (!atEnd()) {
        if (*m_at == '>') {
            ++m_at;
            return Step::Next;
        }
        skipWhite();
        if (startsWith("version", true) || startsWith("encoding", true) ||
            startsWith("standalone", true)) {
            if (!readAttribute()) return Step::Stop;
        } else {
            while (!atEnd() && *m_at != '>' && !isWhite(*m_at)) ++m_at;
        }
    }
    return Step::Stop;
}

// The depth is raised before anything is read, so this element itself is counted. With maxDepth 2,
// "<a><b><c>" reaches depth 3 at "<c", and the offset recorded is 6, the position of its '<'.
NestingScanner::Step NestingScanner::elementStart() {
    if (++m_depth > m_maxDepth) {
        m_tooDeepAt = m_at;
        return Step::TooDeep;
    }
    ++m_at;
    // The result is ignored, because markup calls this only when the byte after '<' is a name
    // start.
    readName();
    for (;;) {
        skipWhite();
        if (atEnd()) return Step::Stop;
        if (*m_at == '/') {
            ++m_at;
            if (*m_at != '>') return Step::Stop;
            ++m_at;
            // "/>" closes the element just opened, undoing its increment.
            --m_depth;
            return Step::Next;
        }
        if (*m_at == '>') {
            ++m_at;
            return Step::Next;
        }
        if (!readAttribute()) return Step::Stop;
    }
}

// markup calls this only at depth above zero, so the decrement never takes the depth below zero.
NestingScanner::Step NestingScanner::endTag() {
    m_at += 2;
    readName();
    skipWhite();
    if (*m_at != '>') return Step::Stop;
    ++m_at;
    --m_depth;
    return Step::Next;
}

NestingScanner::Step NestingScanner::markup() {
    // The order matters: a "</" at depth 0 skips this branch and is later skipped as other markup
    // up to '>'.
    if (m_depth > 0 && startsWith("</", false)) return endTag();
    if (startsWith("<?xml", true)) return declaration();
    if (startsWith("<!--", false)) {
        m_at += 4;
        return skipPast("-->") ? Step::Next : Step::Stop;
    }
    if (startsWith("<![CDATA[", false)) {
        m_at += 9;
        return skipPast("]]>") ? Step::Next : Step::Stop;
    }
    // '<' followed by a name start is an element. Anything else, such as "<!DOCTYPE" or "<?pi", is
    // skipped up to the first '>'.
    if (isNameStart(m_at[1])) return elementStart();
    ++m_at;
    return skipPast(">") ? Step::Next : Step::Stop;
}

// Counts, from the current depth, each '<' that is followed by a name start, and counts no
// closings. At depth 1 with maxDepth 3, the rest "<b></b><c>" reaches 3 and fits; one more element
// start would not.
bool NestingScanner::remainingFits() {
    int depth = m_depth;
    for (const unsigned char* at = m_at; *at; ++at) {
        if (at[0] != '<' || !isNameStart(at[1])) continue;
        if (++depth > m_maxDepth) {
            m_tooDeepAt = at;
            return false;
        }
    }
    return true;
}

bool NestingScanner::run(size_t* offset) {
    for (;;) {
        // Outside every element only white space and markup are read, and any other byte ends the
        // walk.
        if (m_depth == 0) {
            skipWhite();
            if (atEnd() || *m_at != '<') break;
        } else {
            if (atEnd()) break;
            // Inside an element, character data is skipped to the next '<'. skipPast lands after
            // it, so the cursor steps back one byte to stand on it.
            if (*m_at != '<') {
                if (!skipPast("<")) break;
                --m_at;
            }
        }
        const Step step = markup();
        if (step == Step::TooDeep) {
            *offset = static_cast<size_t>(m_tooDeepAt - m_text);
            return false;
        }
        if (step == Step::Stop) break;
    }
    // At the end of the text nothing is left to count, so this returns true.
    if (remainingFits()) return true;
    *offset = static_cast<size_t>(m_tooDeepAt - m_text);
    return false;
}

} // namespace

// *offset is written only when the answer is false.
bool checkXmlNesting(const char* text, int maxDepth, size_t* offset) {
    NestingScanner scanner(text, maxDepth);
    return scanner.run(offset);
}

} // namespace peru
