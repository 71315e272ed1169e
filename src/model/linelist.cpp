#include "linelist.h"

LineList::LineList(const QStringList &lines)
{
    qsizetype length = 0;
    for (const QString &line : lines)
        length += line.size();
    m_text.reserve(length);
    m_spans.reserve(lines.size());
    for (const QString &line : lines)
        append(line);
}

LineList::LineList(std::initializer_list<QString> lines) : LineList(QStringList(lines)) {}

namespace {

// The start of the line that ends at end: just after the line break before it.
qsizetype lastLineBegin(const char16_t *chars, qsizetype end)
{
    qsizetype begin = end;
    while (begin > 0 && chars[begin - 1] != u'\r' && chars[begin - 1] != u'\n')
        --begin;
    return begin;
}

// The end of a text's last line: before its final line break, if any.
qsizetype lastLineEnd(const char16_t *chars, qsizetype size)
{
    qsizetype end = size;
    if (end > 0 && chars[end - 1] == u'\n')
        --end;
    // CR LF is one break, LF CR two.
    if (end > 0 && chars[end - 1] == u'\r' && (end == size || chars[end] == u'\n'))
        --end;
    return end;
}

} // namespace

LineList LineList::fromText(const QString &text, qsizetype maxLines)
{
    LineList lines;
    lines.m_text = text;
    const char16_t *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t ch = chars[i];
        // Most characters are above both breaks; one comparison passes them.
        if (ch > u'\r' || (ch != u'\r' && ch != u'\n'))
            continue;
        if (lines.m_spans.size() == maxLines) {
            const qsizetype end = lastLineEnd(chars, size);
            const qsizetype last = lastLineBegin(chars, end);
            lines.m_spans.append({last, end - last});
            return lines;
        }
        lines.m_spans.append({begin, i - begin});
        if (ch == u'\r' && i + 1 < size && chars[i + 1] == u'\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.m_spans.append({begin, size - begin});
    return lines;
}

void LineList::clear()
{
    m_text.clear();
    m_spans.clear();
}

void LineList::append(QStringView line)
{
    // QString::append copes with a line of this very text, which may move as it grows.
    m_spans.append({m_text.size(), line.size()});
    m_text.append(line);
}

void LineList::removeLast()
{
    const Span last = m_spans.takeLast();
    // A list taken from the middle of another shares text beyond its last line: keep that.
    if (last.begin + last.length == m_text.size())
        m_text.truncate(last.begin);
}

LineList &LineList::operator<<(const LineList &lines)
{
    // A copy shares the text, and keeps a list added to itself from growing as it is read.
    const LineList source = lines;
    for (QStringView line : source)
        append(line);
    return *this;
}

LineList LineList::mid(qsizetype pos, qsizetype length) const
{
    LineList part;
    part.m_text = m_text;
    part.m_spans = m_spans.mid(pos, length);
    return part;
}

QStringList LineList::toStringList() const
{
    QStringList lines;
    lines.reserve(size());
    for (QStringView line : *this)
        lines.append(line.toString());
    return lines;
}

bool operator==(const LineList &a, const LineList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}
