#pragma once
// Read-only page text in a monospaced face, with line numbers and the lines
// of findings marked.

#include <QColor>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextBlock>

class SourceLines;

class SourceView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SourceView(QWidget* parent = nullptr);

    // Shows the text with these lines (from 1) marked in these colours.
    void showText(const QString& text, const QMap<int, QColor>& marks = {});
    QMap<int, QColor> marks() const { return m_marks; }

    // For the margin's painting.
    QRectF lineBox(const QTextBlock& block) const { return blockBoundingGeometry(block).translated(contentOffset()); }
    QTextBlock firstShownBlock() const { return firstVisibleBlock(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitMargin();

    SourceLines* m_lines;
    QMap<int, QColor> m_marks;
};
