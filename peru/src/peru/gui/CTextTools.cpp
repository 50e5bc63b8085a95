/*
 * Breaks text into lines that fit a width, measures the result and draws it on an IDraw target.
 * The text is drawn either in the target's current font or in font runs supplied by an
 * ITextRunProvider. nextLine is the core: it grows a candidate line word by word, measures each
 * candidate with measureCandidate, and keeps the last one that fitted. measure, measureHeight and
 * drawText each call nextLine in a loop until it sets pos to END. Font changes and clipping made
 * while measuring or drawing are undone by the two scope guards.
 */
#include "peru/gui/CTextTools.h"

#include <algorithm>
#include <cmath>

#include "peru/CInvalidArgError.h"

namespace peru::gui {

namespace {

bool isSeparator(int32_t c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }
bool isLineEnd(int32_t c) { return c == '\r' || c == '\n'; }

int lineAdvance(int ascent, int descent, double lineSpacing) {
    // Rounds half up for non-negative values; for example, ascent 10, descent 3 and spacing 1.5
    // give trunc(19.5 + 0.5) = 20.
    return int(std::trunc((ascent + descent) * lineSpacing + 0.5));
}

// The part of a run that lies within start..end, as positions in the text.
bool clampRun(const TextRun& run, int start, int end, int& from, int& to) {
    from = std::max(run.start, start);
    // For example, a run at 4 with length 6, clamped to 0..7, gives 4..7; a run wholly outside
    // answers false.
    to = std::min(run.start + run.length, end);
    return from < to;
}

// Selects a font on a target and selects the one before again on leaving.
class FontRestorer {
public:
    explicit FontRestorer(IDraw* target) : m_target(target), m_font(target->getFont()) {}
    ~FontRestorer() { m_target->setFont(m_font.get()); }
    FontRestorer(const FontRestorer&) = delete;
    FontRestorer& operator=(const FontRestorer&) = delete;

private:
    IDraw* m_target;
    P<IFont> m_font;
};

// Pushes a clip on the target only when push is set, and pops it on leaving only in that case.
class ClipPopper {
public:
    ClipPopper(IDraw* target, const CRect& rect, bool push) : m_target(push ? target : nullptr) {
        if (m_target) m_target->pushClip(rect);
    }
    ~ClipPopper() {
        if (m_target) m_target->popClip();
    }
    ClipPopper(const ClipPopper&) = delete;
    ClipPopper& operator=(const ClipPopper&) = delete;

private:
    IDraw* m_target;
};

}  // namespace

CTextTools::CTextTools(IDraw* target) : m_target(target) {
    if (!target) throw CInvalidArgError("CTextTools::CTextTools", "target");
}

CTextTools::Metrics CTextTools::measureCandidate(const String& text, int start, int end,
                                                 const std::vector<TextRun>* runs) {
    Metrics metrics;
    // Without runs, the whole span is measured in the target's current font. The descent includes
    // the external leading so the line advance covers it.
    if (!runs) {
        metrics.width = m_target->getTextExtent(text.substring(start, end)).width;
        if (P<IFont> font = m_target->getFont()) {
            metrics.ascent = font->getAscent();
            metrics.descent = font->getDescent() + font->getExternalLeading();
        }
        return metrics;
    }
    const P<IFont> defaultFont = m_target->getFont();
    for (const TextRun& run : *runs) {
        int from = 0, to = 0;
        if (!clampRun(run, start, end, from, to)) continue;
        // Runs without a font use the font the target had on entry.
        IFont* font = run.font ? run.font.get() : defaultFont.get();
        // The guard restores the entry font after each run, so measuring leaves the target's font
        // as it was.
        FontRestorer restore(m_target.get());
        m_target->setFont(font);
        metrics.width += m_target->getTextExtent(text.substring(from, to)).width;
        if (font) {
            // Ascent and descent are the largest over the runs that touch the span, so one tall
            // run sets the height of the whole line.
            metrics.ascent = std::max(metrics.ascent, font->getAscent());
            metrics.descent =
                std::max(metrics.descent, font->getDescent() + font->getExternalLeading());
        }
    }
    return metrics;
}

String CTextTools::nextLine(const String& text, ITextRunProvider* provider, int& pos,
                            int maxWidth, std::vector<TextRun>* runs, int* width, int* ascent,
                            int* descent) {
    const int length = text->getLength();
    const int lineStart = pos;
    bool fitted = false;
    int fitCut = 0;
    Metrics fit;
    std::vector<TextRun> fitRuns;

    // Hands back the chosen cut and its metrics through whichever out-pointers are given. The
    // line's text runs from lineStart to cut and leaves out the separator.
    const auto result = [&](int cut, const Metrics& metrics, std::vector<TextRun>& lineRuns) {
        if (runs) *runs = std::move(lineRuns);
        if (width) *width = metrics.width;
        if (ascent) *ascent = metrics.ascent;
        if (descent) *descent = metrics.descent;
        return text.substring(lineStart, cut);
    };

    for (;;) {
        // A position outside the text ends the scan. The last fitting candidate is returned, or an
        // empty line when no candidate was taken.
        if (pos < 0 || pos > length) {
            pos = END;
            if (fitted) return result(fitCut, fit, fitRuns);
            // Nothing is left: the empty line, with the current font's metrics.
            const Metrics empty = measureCandidate(text, 0, 0, nullptr);
            if (runs) runs->clear();
            if (width) *width = empty.width;
            if (ascent) *ascent = empty.ascent;
            if (descent) *descent = empty.descent;
            return String("");
        }
        // Each candidate runs from lineStart to the next space, tab or line end, so lines break
        // only between words.
        int separator = pos;
        while (separator < length && !isSeparator(text->charAt(separator))) ++separator;
        const bool found = separator < length;
        const int cut = separator;
        std::vector<TextRun> candidateRuns;
        if (provider) candidateRuns = provider->getRuns(text, lineStart, cut);
        const Metrics metrics =
            measureCandidate(text, lineStart, cut, provider ? &candidateRuns : nullptr);

        // An overflowing candidate ends the line at the previous fitting cut, and pos resumes just
        // past that separator. If even the first word is too wide, it is returned whole and
        // overflowing, so each call moves pos forward.
        if (metrics.width > maxWidth) {
            if (fitted) {
                pos = fitCut + 1;
                return result(fitCut, fit, fitRuns);
            }
            pos = found ? cut + 1 : END;
            return result(cut, metrics, candidateRuns);
        }
        fitted = true;
        fitCut = cut;
        fit = metrics;
        fitRuns = std::move(candidateRuns);
        pos = found ? cut + 1 : END;
        // A line end stops the line here even if more words would fit; a space or tab lets the
        // loop try a longer candidate.
        if (found && isLineEnd(text->charAt(cut))) return result(fitCut, fit, fitRuns);
    }
}

int CTextTools::measure(const String& text, ITextRunProvider* provider, int maxWidth,
                        int* outWidth, double lineSpacing, int* outHeight) {
    // Empty text or a width of zero or less counts as one line of zero width, with the height of
    // an empty extent.
    if (maxWidth <= 0 || text->getLength() == 0) {
        if (outWidth) *outWidth = 0;
        if (outHeight) *outHeight = m_target->getTextExtent(String("")).height;
        return 1;
    }
    int lines = 0, widest = 0, height = 0;
    for (int pos = 0; pos != END;) {
        int width = 0, ascent = 0, descent = 0;
        nextLine(text, provider, pos, maxWidth, nullptr, &width, &ascent, &descent);
        ++lines;
        widest = std::max(widest, width);
        // Each line's advance is rounded before it is summed, so rounding adds up line by line.
        height += lineAdvance(ascent, descent, lineSpacing);
    }
    if (outWidth) *outWidth = widest;
    if (outHeight) *outHeight = height;
    return lines;
}

int CTextTools::measureHeight(const String& text, ITextRunProvider* provider, int maxWidth,
                              double lineSpacing) {
    int height = 0;
    measure(text, provider, maxWidth, nullptr, lineSpacing, &height);
    return height;
}

void CTextTools::drawText(IDraw* target, const CRect& rect, const String& text,
                          ITextRunProvider* provider, double lineSpacing, double hAlign,
                          double vAlign, bool clip) {
    if (!target) throw CInvalidArgError("CTextTools::drawText", "target");
    // The guards are declared in this order so the font is restored before the clip is popped.
    ClipPopper clipping(target, rect, clip);
    FontRestorer restore(target);
    // Without a provider, drawing uses the font of the tools' own target, the same font that
    // measureCandidate measured with.
    if (!provider) target->setFont(m_target->getFont().get());

    int y = rect.y;
    if (vAlign != 0) {
        // The height for vertical alignment is measured with spacing 1.0. For example, vAlign 0.5,
        // a rect height of 100 and a text height of 40 move y down by 30.
        const int height = measureHeight(text, provider, rect.width, 1.0);
        y += int(std::trunc((rect.height - height) * vAlign));
    }
    for (int pos = 0; pos != END;) {
        std::vector<TextRun> runs;
        int width = 0, ascent = 0, descent = 0;
        const int lineStart = pos;
        const String line = nextLine(text, provider, pos, rect.width, provider ? &runs : nullptr,
                                     &width, &ascent, &descent);
        if (!provider) {
            // Each line gets a rect whose top is its own y; a vertical alignment of 0 keeps the
            // line at that top.
            target->drawTextAligned(CRect(rect.x, y, rect.width, rect.height), line, hAlign, 0,
                                    false);
        } else {
            int x = rect.x + int(std::trunc((rect.width - width) * hAlign));
            for (const TextRun& run : runs) {
                int from = 0, to = 0;
                // Runs are clamped to this line, so a run that spans a break is drawn in pieces,
                // one on each line.
                if (!clampRun(run, lineStart, lineStart + line->getLength(), from, to)) continue;
                target->setFont(run.font ? run.font.get() : m_target->getFont().get());
                const String runText = text.substring(from, to);
                target->drawText(CPoint(x, y), runText);
                // Each run starts where the previous run's measured extent ends.
                x += target->getTextExtent(runText).width;
            }
        }
        y += lineAdvance(ascent, descent, lineSpacing);
    }
}

}  // namespace peru::gui
