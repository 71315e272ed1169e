#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

/// Lines of text kept end to end in one string, as the report and the miss list hold them.
/// Adding a line or taking a range of lines makes no string per line, so that a result file of
/// tens of thousands of lines is read and checked without a string for each.
///
/// A view from at() stays valid until the list is next changed.
class LineList
{
public:
    LineList() = default;
    /// The lines of a string list, so that one can be given wherever lines are expected.
    LineList(const QStringList &lines); // NOLINT(google-explicit-constructor)
    LineList(std::initializer_list<QString> lines);

    /// The lines of text, broken at CR LF, a lone CR or a lone LF; a break at the very end
    /// opens no further line. With maxLines of 0 or more, a text of more lines gives its
    /// first maxLines lines and its last one, the others left out.
    static LineList fromText(const QString &text, qsizetype maxLines = -1);

    qsizetype size() const { return m_spans.size(); }
    bool isEmpty() const { return m_spans.isEmpty(); }
    QStringView at(qsizetype i) const
    {
        const Span &span = m_spans.at(i);
        return QStringView(m_text).sliced(span.begin, span.length);
    }
    QStringView first() const { return at(0); }
    QStringView last() const { return at(size() - 1); }

    void clear();
    void append(QStringView line);
    /// Takes the last line off; the list must not be empty.
    void removeLast();
    LineList &operator<<(QStringView line)
    {
        append(line);
        return *this;
    }
    LineList &operator<<(const QString &line)
    {
        append(line);
        return *this;
    }
    LineList &operator<<(const LineList &lines);

    /// length lines from pos, or the rest when length is negative; the text is shared.
    LineList mid(qsizetype pos, qsizetype length = -1) const;
    QStringList toStringList() const;

    friend bool operator==(const LineList &a, const LineList &b);
    friend bool operator!=(const LineList &a, const LineList &b) { return !(a == b); }

    class const_iterator
    {
    public:
        const_iterator(const LineList *list, qsizetype index) : m_list(list), m_index(index) {}
        QStringView operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const LineList *m_list;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct Span
    {
        qsizetype begin;
        qsizetype length;
    };
    QString m_text;
    QList<Span> m_spans;
};
