#pragma once
// The margin of a source view: the line numbers, and a mark in the colour
// of the worst finding on each line that has one.

#include <QColor>
#include <QMap>
#include <QWidget>

class QPlainTextEdit;

class SourceLines : public QWidget {
    Q_OBJECT
public:
    explicit SourceLines(QPlainTextEdit* view);

    int marginWidth() const;
    void setMarks(const QMap<int, QColor>& marks);
    QSize sizeHint() const override { return {marginWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPlainTextEdit* m_view;
    QMap<int, QColor> m_marks; // by line, from 1
};
