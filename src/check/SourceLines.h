#pragma once
// The margin of a source view: the line numbers, and a mark in the colour
// of the worst finding on each line that has one.

#include <QColor>
#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class QPlainTextEdit;

class SourceLines : public QWidget {
    Q_OBJECT
public:
    // A line of the text on show: its number (from 1) and the top of its
    // box, in the view's coordinates.
    struct ShownLine {
        int number = 0;
        qreal top = 0;
    };
    // The view tells which of its lines are on show, from the first down to
    // the last that starts above `bottom`.
    using ShownLines = std::function<QList<ShownLine>(int bottom)>;

    SourceLines(QPlainTextEdit* view, ShownLines shownLines);

    int marginWidth() const;
    void setMarks(const QMap<int, QColor>& marks);
    QSize sizeHint() const override { return {marginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_view;
    ShownLines m_shownLines;
    QMap<int, QColor> m_marks; // by line, from 1
};
