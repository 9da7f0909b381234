#include "bookmarks/TreeList.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QSet>
#include <QToolTip>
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
    // Every row is one line of text beside a 16-pixel picture; the view
    // need not measure each of many thousand rows.
    m_tree->setUniformRowHeights(true);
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
    QTreeWidgetItem* item = m_byKey.value(key);
    return item ? positionOf(item) : 0;
}

int TreeList::firstSelected() const
{
    int first = 0;
    for (QTreeWidgetItem* item : m_tree->selectedItems()) {
        const int position = positionOf(item);
        if (position > 0 && (first == 0 || position < first))
            first = position;
    }
    return first;
}

int TreeList::positionOf(QTreeWidgetItem* item) const
{
    return m_tree->indexOfTopLevelItem(item) + 1;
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

QTreeWidgetItem* TreeList::makeItem(const QString& key, const QString& text, int picture) const
{
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setData(0, kKeyRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (picture >= 1 && picture <= m_images.size())
        item->setIcon(0, m_images.at(picture - 1));
    return item;
}

bool TreeList::add(const QString& key, const QString& text, int picture)
{
    return insert(nodeCount() + 1, key, text, picture);
}

int TreeList::add(const QList<TreeEntry>& entries)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(entries.size());
    m_byKey.reserve(m_byKey.size() + entries.size());
    for (const TreeEntry& entry : entries) {
        if (m_byKey.contains(entry.key))
            continue;
        QTreeWidgetItem* item = makeItem(entry.key, entry.text, entry.picture);
        m_byKey.insert(entry.key, item);
        items.append(item);
    }
    // One insertion for the lot: the view lays itself out once, not per node.
    m_tree->addTopLevelItems(items);
    return int(items.size());
}

bool TreeList::insert(int position, const QString& key, const QString& text, int picture)
{
    if (position < 1 || position > nodeCount() + 1 || m_byKey.contains(key))
        return false;
    QTreeWidgetItem* item = makeItem(key, text, picture);
    m_byKey.insert(key, item);
    m_tree->insertTopLevelItem(position - 1, item);
    return true;
}

void TreeList::assign(const QList<TreeEntry>& entries)
{
    // Each step below moves the rows under it, so past a few dozen steps
    // one rebuild costs less than the steps.
    constexpr qsizetype kMostSteps = 64;
    const int oldCount = nodeCount();
    if (qAbs(entries.size() - oldCount) > kMostSteps) {
        clear();
        add(entries);
        return;
    }

    // Walk the old nodes and the wanted ones side by side, noting the
    // removals and insertions that turn the one into the other.
    struct Step {
        enum Kind { Remove, Insert } kind;
        int row; // in the list as it is when the step is taken
        qsizetype entry; // for Insert
    };
    QList<Step> steps;
    QSet<QString> inserted;
    QSet<QTreeWidgetItem*> removed;
    QSet<QTreeWidgetItem*> movedUp; // old nodes taken out early, to go in higher up
    const auto same = [](QTreeWidgetItem* item, const TreeEntry& entry) {
        return item->data(0, kKeyRole).toString() == entry.key && item->text(0) == entry.text;
    };
    int oldIndex = 0;
    qsizetype next = 0;
    int row = 0;
    while (oldIndex < oldCount || next < entries.size()) {
        if (steps.size() > kMostSteps) {
            clear();
            add(entries);
            return;
        }
        QTreeWidgetItem* old = oldIndex < oldCount ? m_tree->topLevelItem(oldIndex) : nullptr;
        if (old && movedUp.contains(old)) {
            ++oldIndex;
            continue;
        }
        if (next == entries.size()) {
            steps.append({Step::Remove, row, 0});
            removed.insert(old);
            ++oldIndex;
            continue;
        }
        const TreeEntry& entry = entries.at(next);
        if (old && same(old, entry)) {
            ++oldIndex;
            ++next;
            ++row;
            continue;
        }
        // The old node goes, unless it comes right after this entry and the
        // next old node is not this entry.
        const bool insertHere = !old
            || (next + 1 < entries.size() && same(old, entries.at(next + 1))
                && !(oldIndex + 1 < oldCount && same(m_tree->topLevelItem(oldIndex + 1), entry)));
        if (!insertHere) {
            steps.append({Step::Remove, row, 0});
            removed.insert(old);
            ++oldIndex;
            continue;
        }
        // A key met before is left out, as add() leaves it out.
        if (inserted.contains(entry.key)) {
            ++next;
            continue;
        }
        // An old node with this key here or further down goes first.
        if (QTreeWidgetItem* holder = m_byKey.value(entry.key); holder && !removed.contains(holder)) {
            if (positionOf(holder) - 1 < oldIndex) {
                ++next; // kept further up already
                continue;
            }
            movedUp.insert(holder);
        }
        inserted.insert(entry.key);
        steps.append({Step::Insert, row++, next++});
    }

    for (const Step& step : steps) {
        if (step.kind == Step::Remove) {
            remove(step.row + 1);
            continue;
        }
        const TreeEntry& entry = entries.at(step.entry);
        if (const int position = find(entry.key))
            remove(position); // an old node moving up
        insert(step.row + 1, entry.key, entry.text, entry.picture);
    }
}

bool TreeList::remove(int position)
{
    if (position < 1 || position > nodeCount())
        return false;
    QTreeWidgetItem* item = m_tree->takeTopLevelItem(position - 1);
    m_byKey.remove(item->data(0, kKeyRole).toString());
    delete item;
    return true;
}

void TreeList::clear()
{
    m_byKey.clear();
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
        if (event->type() == QEvent::ToolTip) {
            // A node's whole text and key, however narrow the list: made when
            // asked for, not kept on every node of a long list.
            const auto* help = static_cast<QHelpEvent*>(event);
            if (const QTreeWidgetItem* item = m_tree->itemAt(help->pos())) {
                const QString key = item->data(0, kKeyRole).toString();
                const QString text = item->text(0);
                QToolTip::showText(
                    help->globalPos(), text == key ? key : text + QLatin1Char('\n') + key, m_tree->viewport());
            } else {
                QToolTip::hideText();
            }
            return true;
        }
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
