// DrawTextW: lines, word breaks, ellipses, mnemonic prefixes, alignment and
// DT_CALCRECT, over the context's font and colours.

#include <win32/win32core.h>
#include <win32/winbase.h>
#include <win32/wingdi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DrawTarget.h"
#include "TextRenderer.h"

using win32gdi::TextRenderer;

namespace {

// Three plain dots, measured and inserted as ordinary text.
const std::u16string ELLIPSIS = u"...";

// One output line after prefix removal; underline indexes into text, not into the source string.
struct Line {
    std::u16string text;
    // The character the prefix underlines, or -1.
    int underline = -1;
};

// "&x" underlines x, "&&" is one ampersand; the last prefix counts.
Line withoutPrefixes(const std::u16string& text) {
    // For example, "&File && &Exit" becomes "File & Exit" with underline 7, the index of E.
    Line line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            line.text.push_back(text[i]);
            continue;
        }
        // A lone trailing ampersand ends the loop without being copied.
        if (i + 1 >= text.size()) break;
        if (text[i + 1] != u'&') line.underline = static_cast<int>(line.text.size());
        line.text.push_back(text[++i]);
    }
    return line;
}

std::vector<std::u16string> paragraphsOf(const std::u16string& text, bool singleLine) {
    // Starts with one empty paragraph, so the result is never empty. CR, LF and a CR LF pair each
    // make exactly one break, so "a\r\nb\nc" gives three paragraphs. In single-line mode the break
    // characters are simply dropped, turning "a\nb" into "ab".
    std::vector<std::u16string> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            paragraphs.back().push_back(c);
            continue;
        }
        if (singleLine) continue;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        paragraphs.emplace_back();
    }
    return paragraphs;
}

std::u16string expandTabs(const std::u16string& text) {
    std::u16string expanded;
    // Tabs pad with spaces up to the next multiple of 8, counted over the whole expanded string
    // rather than per line. "ab\t" becomes "ab" plus six spaces, and a tab at a multiple of 8 adds
    // a full eight.
    for (char16_t c : text) {
        if (c != u'\t') {
            expanded.push_back(c);
            continue;
        }
        do {
            expanded.push_back(u' ');
        } while (expanded.size() % 8 != 0);
    }
    return expanded;
}

Line slice(const Line& line, size_t start, size_t end) {
    // Copies characters start to end-1 and keeps the underline only if it falls inside, shifted to
    // the slice's own index.
    Line part{line.text.substr(start, end - start), -1};
    if (line.underline >= static_cast<int>(start) && line.underline < static_cast<int>(end)) {
        part.underline = line.underline - static_cast<int>(start);
    }
    return part;
}

// Breaks after the last blank that fits; a word longer than the width is
// broken inside.
void wrap(const LOGFONTW& font, const Line& paragraph, int limit, std::vector<Line>& lines) {
    const std::u16string& text = paragraph.text;
    // offsets is indexed up to text.size(), with offsets[k] the x where character k starts. So
    // offsets[end+1] - offsets[start] is the width of characters start through end.
    const std::vector<int> offsets = TextRenderer::offsets(font, text);
    size_t start = 0;
    // An empty paragraph still produces one empty line, so blank lines count in the height.
    if (text.empty()) lines.push_back(paragraph);
    while (start < text.size()) {
        size_t end = start;
        size_t lastBlank = std::u16string::npos;
        // The first character of a line is always taken, even when wider than limit. This keeps
        // every line non-empty and guarantees the outer loop advances.
        while (end < text.size() && (end == start || offsets[end + 1] - offsets[start] <= limit)) {
            if (text[end] == u' ') lastBlank = end;
            ++end;
        }
        if (end == text.size()) {
            lines.push_back(slice(paragraph, start, end));
            break;
        }
        // A blank just past the fitting run is also a break point, so a line can end exactly at
        // the width.
        if (text[end] == u' ') lastBlank = end;
        // Example: "hello world" at one unit per character with limit 7. The run stops after
        // "hello w" with lastBlank 5, so the cut is at 5 and the line is "hello"; the blank is
        // then skipped and "world" fits whole.
        const size_t cut = lastBlank != std::u16string::npos && lastBlank > start ? lastBlank : end;
        lines.push_back(slice(paragraph, start, cut));
        start = cut;
        while (start < text.size() && text[start] == u' ') ++start;
    }
}

bool isCutPoint(const std::u16string& text, size_t k, bool words) {
    // With word ellipsis, only the two ends and positions holding a blank are allowed cuts;
    // otherwise any position is.
    return !words || k == 0 || k == text.size() || text[k] == u' ';
}

// The longest head of the text that fits before the ellipsis and the tail.
// Character offsets give a first guess; whole strings are then measured,
// because glyphs next to the ellipsis may sit closer than apart.
size_t fittingHead(const LOGFONTW& font, const std::u16string& head, const std::u16string& tail, int limit,
                   bool words) {
    // room is the width left for the head once the ellipsis and tail are placed. If it is
    // negative, the first loop keeps nothing.
    const int room = limit - TextRenderer::width(font, ELLIPSIS) - TextRenderer::width(font, tail);
    const std::vector<int> offsets = TextRenderer::offsets(font, head);
    size_t keep = 0;
    // First guess: the last allowed cut whose start offset fits in room.
    for (size_t k = 0; k <= head.size() && offsets[k] <= room; ++k) {
        if (isCutPoint(head, k, words)) keep = k;
    }
    const auto fits = [&](size_t k) {
        return TextRenderer::width(font, head.substr(0, k) + ELLIPSIS + tail) <= limit;
    };
    // Second pass: keep grows while the whole assembled string still fits, stopping at the first
    // allowed cut that does not. It never shrinks the first guess.
    for (size_t next = keep + 1; next <= head.size(); ++next) {
        if (!isCutPoint(head, next, words)) continue;
        if (!fits(next)) break;
        keep = next;
    }
    return keep;
}

void applyEllipsis(const LOGFONTW& font, Line& line, int limit, UINT format) {
    // Lines that already fit are left untouched.
    if (TextRenderer::width(font, line.text) <= limit) return;
    std::u16string head = line.text;
    std::u16string tail;
    // With DT_PATH_ELLIPSIS, the tail starts at the last slash or backslash and is kept whole
    // while the directory part is shortened. Without a separator, or with only end or word
    // ellipsis, the whole line is the head.
    if (format & DT_PATH_ELLIPSIS) {
        const size_t separator = line.text.find_last_of(u"\\/");
        if (separator != std::u16string::npos) {
            head = line.text.substr(0, separator);
            tail = line.text.substr(separator);
        }
    }
    const size_t keep = fittingHead(font, head, tail, limit, (format & DT_WORD_ELLIPSIS) != 0);
    // An underline at or beyond keep, including one in the tail, is dropped because its index
    // would no longer match the same character.
    if (line.underline >= static_cast<int>(keep)) line.underline = -1;
    line.text = head.substr(0, keep) + ELLIPSIS + tail;
}

} // namespace

// All lines are built and measured first (paragraphs, prefixes, wrapping, ellipses). Then
// DT_CALCRECT reports the size, or else each line is drawn at lineHeight steps; the result is the
// text height.
int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    auto target = win32gdi::drawTarget(dc);
    if (!target) return 0;
    // count -1 means NUL-terminated text. A null text is allowed only with count 0, which lays out
    // one empty line.
    if (!rect || (!text && count != 0) || count < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (format & (DT_TABSTOP | DT_MODIFYSTRING | DT_RTLREADING)) {
        win32core::logNotImplemented("DrawTextW DT_TABSTOP, DT_MODIFYSTRING or DT_RTLREADING");
    }
    std::u16string source;
    if (text) source = count == -1 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
    if (format & DT_EXPANDTABS) source = expandTabs(source);

    win32gdi::DC& context = *target->dc;
    const LOGFONTW& font = context.state.font->logFont;
    const win32gdi::FontMetrics metrics = TextRenderer::metrics(font);
    const int lineHeight = metrics.height + ((format & DT_EXTERNALLEADING) ? metrics.externalLeading : 0);
    // The rectangle width is used for wrapping, for ellipses and for centring.
    const int limit = rect->right - rect->left;
    const bool singleLine = (format & DT_SINGLELINE) != 0;
    // DT_SINGLELINE overrides DT_WORDBREAK.
    const bool wrapWords = (format & DT_WORDBREAK) && !singleLine;

    std::vector<Line> lines;
    for (const std::u16string& paragraph : paragraphsOf(source, singleLine)) {
        const Line stripped = (format & DT_NOPREFIX) ? Line{paragraph, -1} : withoutPrefixes(paragraph);
        if (wrapWords) {
            wrap(font, stripped, limit, lines);
        } else {
            lines.push_back(stripped);
        }
    }
    int widest = 0;
    std::vector<int> widths;
    for (Line& line : lines) {
        if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) applyEllipsis(font, line, limit, format);
        widths.push_back(TextRenderer::width(font, line.text));
        widest = std::max(widest, widths.back());
    }
    const int totalHeight = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        // Only right and bottom change, to the widest line and the total height, and nothing is
        // drawn.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }

    int y = rect->top;
    if (singleLine && (format & DT_VCENTER)) {
        // For example, top 0, bottom 30 and lineHeight 16 put the line at y 7.
        y = (rect->top + rect->bottom - lineHeight) / 2;
    } else if (singleLine && (format & DT_BOTTOM)) {
        y = rect->bottom - lineHeight;
    }
    const int firstY = y;
    win32core::Region clip = context.effectiveClip();
    // With DT_NOCLIP only the context's own clip applies; otherwise drawing is also cut to rect in
    // surface coordinates.
    if (!(format & DT_NOCLIP)) clip.intersect(context.toSurface(*rect));
    const win32gdi::Clip textClip(clip);
    const uint32_t textPixel = win32gdi::pixelOf(context.state.textColour);
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        const Line& line = lines[i];
        int x = rect->left;
        if (format & DT_CENTER) {
            // A line wider than the rectangle gets a negative offset and overhangs both sides
            // evenly.
            x = rect->left + (limit - widths[i]) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - widths[i];
        }
        // Opaque mode fills only each line's own text box, not the whole rectangle.
        if (context.state.backgroundMode == OPAQUE) {
            win32gdi::fillRect(target->surface, textClip, context.toSurface(RECT{x, y, x + widths[i], y + lineHeight}),
                               win32gdi::pixelOf(context.state.backgroundColour));
        }
        // y is the top of the line, so the baseline sits ascent below it.
        const POINT baseline = context.toSurface(x, y + metrics.ascent);
        if (!(format & DT_PREFIXONLY)) {
            TextRenderer::draw(target->surface, textClip, font, line.text, baseline.x, baseline.y,
                               context.state.textColour);
        }
        // The mnemonic mark is a 1-pixel bar spanning the underlined character's offset range, one
        // pixel below the baseline. With DT_PREFIXONLY, only these bars are drawn.
        if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
            const std::vector<int> offsets = TextRenderer::offsets(font, line.text);
            const int from = baseline.x + offsets[static_cast<size_t>(line.underline)];
            const int to = baseline.x + offsets[static_cast<size_t>(line.underline) + 1];
            win32gdi::fillRect(target->surface, textClip, RECT{from, baseline.y + 1, to, baseline.y + 2}, textPixel);
        }
    }
    // When a single line was moved down, the height runs from rect->top to the line's bottom. With
    // the centring example above, that is 7 + 16 = 23.
    return singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? firstY - rect->top + totalHeight : totalHeight;
}
