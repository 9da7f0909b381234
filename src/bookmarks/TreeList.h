#pragma once
// A flat tree list: top-level nodes only, each with a unique key, a text and
// a picture from an attached image list. Positions are 1-based.

#include <QHash>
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

// A node to add: its key, text and picture number.
struct TreeEntry {
    QString key;
    QString text;
    int picture = 0;
};

class TreeList : public QWidget {
    Q_OBJECT
public:
    explicit TreeList(QWidget* parent = nullptr);

    // Pictures for add(); picture n is the n-th icon (1-based), 0 is none.
    void setImageList(const QList<QIcon>& images);

    int nodeCount() const;
    TreeNode node(int position) const;
    // The position of the node with this key, or 0.
    int find(const QString& key) const;
    // Position of the first selected node, or 0.
    int firstSelected() const;
    void select(int position);

    // Appends a node; fails, changing nothing, when the key is in use.
    bool add(const QString& key, const QString& text, int picture);
    // Appends the nodes in one go, in order, leaving out each whose key is
    // in use (or came earlier in the list); returns how many were added.
    int add(const QList<TreeEntry>& entries);
    // Puts a node at the position (1 to count + 1), moving the nodes from
    // there down one; fails, changing nothing, when the key is in use.
    bool insert(int position, const QString& key, const QString& text, int picture);
    // Makes the list hold exactly these nodes, in order, leaving out repeated
    // keys as add() does. Only the nodes that differ are touched, so one
    // change to a long list stays cheap and the nodes kept keep their
    // selection.
    void assign(const QList<TreeEntry>& entries);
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
    QTreeWidgetItem* makeItem(const QString& key, const QString& text, int picture) const;
    int positionOf(QTreeWidgetItem* item) const;

    QTreeWidget* m_tree;
    QList<QIcon> m_images;
    // Every node's item by key, so that finding one does not walk the list.
    QHash<QString, QTreeWidgetItem*> m_byKey;
    bool m_inDoubleClick = false;
};
