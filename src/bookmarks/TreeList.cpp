#include "TreeList.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

TreeList::TreeList(QWidget* parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);

    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->viewport()->installEventFilter(this);
    setFocusProxy(m_tree);

    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { onItemClicked(item); });
}

void TreeList::setImageList(const QList<QIcon>& images)
{
    m_images = images;
}

int TreeList::nodeCount() const
{
    return m_tree->topLevelItemCount();
}

TreeNode TreeList::node(int position) const
{
    if (position < 1 || position > nodeCount())
        return {};
    const QTreeWidgetItem* item = m_tree->topLevelItem(position - 1);
    return {item->data(0, kKeyRole).toString(), item->text(0), position, item->isSelected()};
}

int TreeList::find(const QString& key) const
{
    for (int i = 0; i < nodeCount(); ++i) {
        if (m_tree->topLevelItem(i)->data(0, kKeyRole).toString() == key)
            return i + 1;
    }
    return 0;
}

int TreeList::firstSelected() const
{
    for (int i = 0; i < nodeCount(); ++i) {
        if (m_tree->topLevelItem(i)->isSelected())
            return i + 1;
    }
    return 0;
}

void TreeList::select(int position)
{
    m_tree->clearSelection();
    if (position < 1 || position > nodeCount())
        return;
    QTreeWidgetItem* item = m_tree->topLevelItem(position - 1);
    m_tree->setCurrentItem(item);
    item->setSelected(true);
}

bool TreeList::add(const QString& key, const QString& text, int picture)
{
    if (find(key) != 0)
        return false;
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, kKeyRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (picture >= 1 && picture <= m_images.size())
        item->setIcon(0, m_images.at(picture - 1));
    m_tree->addTopLevelItem(item);
    return true;
}

bool TreeList::remove(int position)
{
    if (position < 1 || position > nodeCount())
        return false;
    delete m_tree->takeTopLevelItem(position - 1);
    return true;
}

void TreeList::clear()
{
    m_tree->clear();
}

void TreeList::onItemClicked(QTreeWidgetItem* item)
{
    // The release that ends a double-click is not a click of its own.
    if (m_inDoubleClick)
        return;
    const int position = m_tree->indexOfTopLevelItem(item) + 1;
    if (position > 0)
        emit NodeClick(position);
}

bool TreeList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_inDoubleClick = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            m_inDoubleClick = true;
            // The node under the pointer is the one clicked, even when the
            // first click of the pair did not reach us.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (QTreeWidgetItem* item = m_tree->itemAt(mouse->position().toPoint()))
                emit NodeClick(m_tree->indexOfTopLevelItem(item) + 1);
            emit DblClick();
        }
    }
    return QWidget::eventFilter(watched, event);
}
