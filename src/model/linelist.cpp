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

LineList LineList::fromText(const QString &text)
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
