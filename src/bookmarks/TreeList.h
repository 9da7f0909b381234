#pragma once
// A flat tree list: top-level nodes only, each with a unique key, a text and
// a picture from an attached image list. Positions are 1-based.

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

struct TreeNode {
    QString key;
    QString text;
    int position = 0; // 0: no such node
    bool selected = false;

    bool exists() const { return position > 0; }
};

class TreeList : public QWidget {
    Q_OBJECT
public:
    explicit TreeList(QWidget* parent = nullptr);

    // Pictures for add(); picture n is the n-th icon (1-based), 0 is none.
    void setImageList(const QList<QIcon>& images);
    QList<QIcon> imageList() const { return m_images; }

    int nodeCount() const;
    TreeNode node(int position) const;
    // The position of the node with this key, or 0.
    int find(const QString& key) const;
    // Position of the first selected node, or 0.
    int firstSelected() const;
    void select(int position);

    // Appends a node; fails, changing nothing, when the key is in use.
    bool add(const QString& key, const QString& text, int picture);
    // Removes the node; later nodes move up one. False if there is none.
    bool remove(int position);
    void clear();

    QTreeWidget* view() const { return m_tree; }

signals:
    void NodeClick(int position);
    void DblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onItemClicked(QTreeWidgetItem* item);

    QTreeWidget* m_tree;
    QList<QIcon> m_images;
    bool m_inDoubleClick = false;
};
