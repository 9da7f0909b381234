#pragma once
// Read-only page text in a monospaced face, with line numbers and the lines
// of findings marked.

#include "check/SourceLines.h"

class SourceEmoji;

#include <QColor>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextBlock>

class SourceView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    // Shows the text with these lines (from 1) marked in these colours.
    void showText(const QString& text, const QMap<int, QColor>& marks = {});
    QMap<int, QColor> marks() const { return m_marks; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMargin();
    // The lines the margin numbers.
    QList<SourceLines::ShownLine> shownLines(int bottom) const;

    SourceLines* m_lines;
    SourceEmoji* m_emoji;
    QMap<int, QColor> m_marks;
};
