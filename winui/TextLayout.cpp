#include "TextLayout.h"

#include <algorithm>
#include <numeric>

namespace {

bool IsBlank(wchar_t character) {
    return character == L' ' || character == L'\t';
}

std::wstring Widened(const std::string& text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

TTextLayout::TTextLayout(HDC dc, const std::string& text, int wrapWidth) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight_ = static_cast<int>(metrics.tmHeight);
    const int tabStop = std::max(1, 8 * static_cast<int>(metrics.tmAveCharWidth));
    const std::wstring wide = Widened(text);
    if (wrapWidth <= 0) {
        AddParagraph(dc, wide, 0, tabStop);
        return;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = wide.find_first_of(L"\r\n", start);
        AddParagraph(dc, wide.substr(start, end - start), wrapWidth, tabStop);
        if (end == std::wstring::npos)
            break;
        start = end + (wide.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
}

// The characters' advances come from one measurement of the whole paragraph; a line ends
// before the blanks ahead of the first word that would reach past the wrap width.
void TTextLayout::AddParagraph(HDC dc, const std::wstring& paragraph, int wrapWidth, int tabStop) {
    std::wstring shown = paragraph;
    std::replace(shown.begin(), shown.end(), L'\t', L' ');
    std::vector<int> ends(shown.size());
    SIZE size{};
    if (!shown.empty())
        GetTextExtentExPointW(dc, shown.c_str(), static_cast<int>(shown.size()), 0, nullptr,
                              ends.data(), &size);
    std::size_t start = 0;
    do {
        Line line;
        std::size_t breakAt = 0; // where the line's last run of blanks begins, 0 for none
        std::size_t next = start;
        for (; next < shown.size(); ++next) {
            int advance = ends[next] - (next > 0 ? ends[next - 1] : 0);
            if (paragraph[next] == L'\t')
                advance = tabStop - line.width % tabStop;
            const bool blank = IsBlank(paragraph[next]);
            if (wrapWidth > 0 && !blank && breakAt > 0 && line.width + advance > wrapWidth)
                break;
            if (blank && next > start && !IsBlank(paragraph[next - 1]))
                breakAt = line.text.size();
            line.text += shown[next];
            line.advances.push_back(advance);
            line.width += advance;
        }
        if (next < shown.size()) {
            line.text.resize(breakAt);
            line.advances.resize(breakAt);
            line.width = std::accumulate(line.advances.begin(), line.advances.end(), 0);
            start += breakAt;
            while (start < shown.size() && IsBlank(paragraph[start]))
                ++start;
        } else {
            start = shown.size();
        }
        lines_.push_back(std::move(line));
    } while (start < shown.size());
}

SIZE TTextLayout::Extent() const {
    int width = 0;
    for (const Line& line : lines_)
        width = std::max(width, line.width);
    return {width, static_cast<LONG>(lines_.size()) * lineHeight_};
}

void TTextLayout::Draw(HDC dc, const RECT& bounds, TAlignment alignment) const {
    int top = static_cast<int>(bounds.top);
    const int room = static_cast<int>(bounds.right - bounds.left);
    for (const Line& line : lines_) {
        int left = static_cast<int>(bounds.left);
        if (alignment == taRightJustify)
            left += room - line.width;
        else if (alignment == taCenter)
            left += (room - line.width) / 2;
        if (!line.text.empty())
            ExtTextOutW(dc, left, top, ETO_CLIPPED, &bounds, line.text.c_str(),
                        static_cast<UINT>(line.text.size()), line.advances.data());
        top += lineHeight_;
    }
}
