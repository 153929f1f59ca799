/*
 * Gives assistive technology a view of the game's windows, button-like fields, painted cells and
 * list rows. installAccessibility registers gameInterface with Qt, which calls it when an object's
 * interface is first wanted; it picks an interface class by the widget's type, or returns null and
 * leaves the object to Qt. Cells and rows have no QObject, so their parent's interface makes them
 * on request and they read their data back through it. Changes are told by Qt events, upon which a
 * reader can ask the interfaces again.
 */
#include "ui/accessibility.h"

#include "ui/clickablefield.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QWindow>

#include <utility>

namespace {

// Read-only fields that the game's windows use as buttons: a push button
// with a Press action, named by its caption. The one that shows a heading
// is that heading.
class FieldAccessible : public QAccessibleWidget
{
public:
    explicit FieldAccessible(ClickableField *field)
        : QAccessibleWidget(field, QAccessible::Button)
    {
    }

    ClickableField *field() const { return static_cast<ClickableField *>(object()); }

    // Asked each time: the interface may be made before the field is told.
    QAccessible::Role role() const override
    {
        return field()->actsAsButton() ? QAccessible::Button : QAccessible::Heading;
    }

    // A name set with setAccessibleName wins. Without one the caption is the name, since
    // QAccessibleWidget does not take the field's own text for it.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && field()->accessibleName().isEmpty())
            return field()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = false; // a button is not a field to type in
        s.editable = false;
        return s;
    }

    QStringList actionNames() const override
    {
        // The widget's own actions, such as taking focus, stay; Press goes in front, and just
        // while the field is an enabled button. doAction repeats the test, because a reader may
        // act on a list it fetched before the field was disabled.
        QStringList names = QAccessibleWidget::actionNames();
        if (field()->actsAsButton() && field()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction() && field()->actsAsButton() && field()->isEnabled())
            field()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

class AnnouncerAccessible : public QAccessibleWidget
{
public:
    explicit AnnouncerAccessible(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(object())->text();
        return QAccessibleWidget::text(t);
    }
};

// A child its parent draws and keeps, pressed as a button is: no object and
// no children of its own.
class PressedChild : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Having no object, such a child is known to Qt by its registered id alone. Events about it
    // must therefore be built from the interface, as cellsChanged does.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}
    // Readers find the Press action through this cast. The result travels as a void pointer, so
    // the static_cast is needed: the action interface is the second base and lies at another
    // address than `this`.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// The children a parent makes as they are asked for, each registered once
// with Qt's accessibility and found again by its index; gone with the parent.
class MadeChildren
{
public:
    MadeChildren() = default;
    MadeChildren(const MadeChildren &) = delete;
    MadeChildren &operator=(const MadeChildren &) = delete;
    ~MadeChildren()
    {
        // Registering handed the interfaces to Qt's cache, so they are deleted by id through it; a
        // plain delete would leave ids there that lead to freed memory.
        for (const QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Calls `make` just for an index not met before; after that the same pointer comes back, which
    // indexOf relies on. An entry stands for a position, not for the item there: if row 0 of a
    // list is removed, the interface kept for 0 goes on to describe the row that moved up.
    template<typename Make>
    QAccessibleInterface *at(int index, Make make)
    {
        const auto found = m_ids.constFind(index);
        if (found != m_ids.cend())
            return QAccessible::accessibleInterface(*found);
        QAccessibleInterface *made = make();
        m_ids.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // Compares pointers over the children made so far; one that was not made here gives -1.
    int indexOf(const QAccessibleInterface *child) const
    {
        for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }

private:
    QHash<int, QAccessible::Id> m_ids;
};

class CellsAccessible;

// One painted cell: it has no object of its own, so its parent keeps it.
class CellAccessible : public PressedChild
{
public:
    CellAccessible(CellsAccessible *parent, int cell)
        : m_parent(parent)
        , m_cell(cell)
    {
    }

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    void doAction(const QString &action) override;

private:
    CellsAccessible *m_parent;
    int m_cell;
};

// A widget that paints its own cells, shown to readers as a group with one button per cell.
// Nothing about a cell is stored here but its interface; count, names, rectangles and selection
// are asked of AccessibleCells each time.
class CellsAccessible : public QAccessibleWidget
{
public:
    CellsAccessible(QWidget *widget, AccessibleCells *cells)
        : QAccessibleWidget(widget, QAccessible::Table)
        , m_cells(cells)
    {
    }


    AccessibleCells *cells() const { return m_cells; }
    QWidget *cellsWidget() const { return widget(); }

    int childCount() const override { return m_cells->cellCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= m_cells->cellCount())
            return nullptr;
        auto *self = const_cast<CellsAccessible *>(this);
        return m_children.at(index, [self, index] { return new CellAccessible(self, index); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return m_children.indexOf(child); }

    // The point comes in screen coordinates and cellRect answers in the widget's, so it is mapped
    // once before the search. The first cell that contains it wins; a point in a gap between cells
    // gives null.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        for (int cell = 0; cell < m_cells->cellCount(); ++cell) {
            if (m_cells->cellRect(cell).contains(local))
                return child(cell);
        }
        return nullptr;
    }

    // The widget holds the keyboard focus for its cells, and the current cell stands for it; a
    // negative currentCell means none. CellAccessible::state must go by the same conditions when
    // it sets `focused`.
    QAccessibleInterface *focusChild() const override
    {
        const int current = m_cells->currentCell();
        return widget()->hasFocus() && current >= 0 ? child(current) : nullptr;
    }

    QAccessible::Role role() const override
    {
        // A table needs a table interface for readers to enter it; a group of
        // buttons is read child by child.
        return QAccessible::Grouping;
    }

private:
    AccessibleCells *m_cells;
    mutable MadeChildren m_children;
};

// The cell count can shrink after the interface was made: one for cell 9 is valid among 12 cells
// and stops being so when 8 are left.
bool CellAccessible::isValid() const
{
    return m_cell < m_parent->cells()->cellCount();
}

QWindow *CellAccessible::window() const
{
    return m_parent->window();
}

QAccessibleInterface *CellAccessible::parent() const
{
    return m_parent;
}

QString CellAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return m_parent->cells()->cellName(m_cell);
    case QAccessible::Description:
        return m_parent->cells()->cellDescription(m_cell);
    default:
        return {};
    }
}

// Only the corner is mapped to the screen; the size carries over. With the widget at (100, 50) on
// the screen, a cell at (20, 10) of 80 by 40 gives (120, 60), 80 by 40.
QRect CellAccessible::rect() const
{
    const QWidget *widget = m_parent->cellsWidget();
    const QRect local = m_parent->cells()->cellRect(m_cell);
    return QRect(widget->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State CellAccessible::state() const
{
    QAccessible::State s;
    const QWidget *widget = m_parent->cellsWidget();
    s.invisible = !widget->isVisible();
    s.focusable = widget->focusPolicy() & Qt::TabFocus;
    s.selectable = true;
    s.selected = m_parent->cells()->cellSelected(m_cell);
    s.focused = widget->hasFocus() && m_parent->cells()->currentCell() == m_cell;
    return s;
}

void CellAccessible::doAction(const QString &action)
{
    if (action == pressAction())
        m_parent->cells()->pressCell(m_cell);
}

class ListAccessible;

// One row of a list view: its first shown column's text, as the row shows it.
class ListItemAccessible : public PressedChild
{
public:
    ListItemAccessible(ListAccessible *parent, int row)
        : m_parent(parent)
        , m_row(row)
    {
    }

    QModelIndex index() const;
    bool isValid() const override { return index().isValid(); }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void doAction(const QString &action) override;

private:
    ListAccessible *m_parent;
    int m_row;
};

// A list view's rows under its root. Qt's own interface counts the model's
// top level instead, and every column: a folder's files in a file-system
// model read as one row, its first file's name, size, type and date.
class ListAccessible : public QAccessibleWidget
{
public:
    explicit ListAccessible(QListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }


    QListView *view() const { return static_cast<QListView *>(widget()); }

    // Rows are taken under the view's root and in its modelColumn, the column the list draws. A
    // view with no model yet returns null from model(), which gives an invalid index here and zero
    // rows in childCount.
    QModelIndex index(int row) const
    {
        const QAbstractItemModel *model = view()->model();
        return model ? model->index(row, view()->modelColumn(), view()->rootIndex()) : QModelIndex();
    }

    int childCount() const override
    {
        const QAbstractItemModel *model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }

    QAccessibleInterface *child(int row) const override
    {
        if (row < 0 || row >= childCount())
            return nullptr;
        auto *self = const_cast<ListAccessible *>(this);
        return m_children.at(row, [self, row] { return new ListItemAccessible(self, row); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return m_children.indexOf(child); }

    // indexAt expects viewport coordinates. The parent test keeps out an index from another level
    // of the model, whose row number would name a wrong child here.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() && at.parent() == view()->rootIndex() ? child(at.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    mutable MadeChildren m_children;
};

// Looked up anew at each call, since a plain QModelIndex may not be kept across changes of the
// model. Once the row is gone the index comes back invalid, and isValid() turns false with it.
QModelIndex ListItemAccessible::index() const
{
    return m_parent->index(m_row);
}

QWindow *ListItemAccessible::window() const
{
    return m_parent->window();
}

QAccessibleInterface *ListItemAccessible::parent() const
{
    return m_parent;
}

QString ListItemAccessible::text(QAccessible::Text t) const
{
    const QModelIndex at = index();
    switch (t) {
    case QAccessible::Name: {
        const QString name = at.data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? at.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description:
        return at.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

// visualRect answers in viewport coordinates, so the viewport does the mapping, not the view: with
// a frame one pixel wide, mapping through the view would put the row one pixel too far up and
// left.
QRect ListItemAccessible::rect() const
{
    const QListView *view = m_parent->view();
    const QRect local = view->visualRect(index());
    return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State ListItemAccessible::state() const
{
    QAccessible::State s;
    const QListView *view = m_parent->view();
    const QModelIndex at = index();
    s.invisible = !view->isVisible();
    s.offscreen = !view->viewport()->rect().intersects(view->visualRect(at)); // scrolled away, still there
    s.selectable = view->selectionMode() != QAbstractItemView::NoSelection;
    // A view has no selection model until it is given a model.
    s.selected = view->selectionModel() && view->selectionModel()->isSelected(at);
    s.focusable = true;
    s.focused = view->hasFocus() && view->currentIndex() == at;
    return s;
}

// The isValid test matters: an invalid index passed to setCurrentIndex would leave the list with
// no current row.
void ListItemAccessible::doAction(const QString &action)
{
    // As a click does: the row current and selected.
    if (action == pressAction() && isValid())
        m_parent->view()->setCurrentIndex(index());
}

// The application's windows, those that show only: the built-in one lists
// hidden windows too, with everything they hold.
class ApplicationAccessible : public QAccessibleObject
{
public:
    ApplicationAccessible()
        : QAccessibleObject(qApp)
    {
    }

    // Worked out afresh on every call, so the list follows windows as they open and close.
    // childCount, child and indexOfChild all go through it, which keeps their numbering in step.
    // Windows without an accessible root are dropped too, or child() would return null for an
    // index within the count.
    static QList<QWindow *> shownWindows()
    {
        QList<QWindow *> shown;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::Desktop
                && window->accessibleRoot())
                shown << window;
        }
        return shown;
    }

    QWindow *window() const override { return nullptr; }
    int childCount() const override { return int(shownWindows().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWindow *> shown = shownWindows();
        return index >= 0 && index < shown.size() ? shown.at(index)->accessibleRoot() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<QWindow *> shown = shownWindows();
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i)->accessibleRoot() == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *focusChild() const override
    {
        QWindow *focus = QGuiApplication::focusWindow();
        return focus && focus->isVisible() ? focus->accessibleRoot() : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationDisplayName();
        if (t == QAccessible::Description)
            return QCoreApplication::applicationName();
        return {};
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return {}; }
};

// Qt takes over the interface returned; null sends it on to other factories and its own classes.
// The casts also accept subclasses of ClickableField and Announcer, while lists are matched by
// exact name, so a subclass of QListView stays with Qt's own interface.
QAccessibleInterface *gameInterface(const QString &className, QObject *object)
{
    if (object == qApp && (className == QLatin1String("QApplication")))
        return new ApplicationAccessible;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Asked once a class in the object's line: answer for the most derived.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (auto *field = qobject_cast<ClickableField *>(widget))
        return new FieldAccessible(field);
    if (auto *announcer = qobject_cast<Announcer *>(widget))
        return new AnnouncerAccessible(announcer);
    if (auto *cells = dynamic_cast<AccessibleCells *>(widget))
        return new CellsAccessible(widget, cells);
    // Plain lists only: a combo box's popup list is read through the combo box.
    if (className == QLatin1String("QListView") || className == QLatin1String("QListWidget"))
        return new ListAccessible(static_cast<QListView *>(widget));
    return nullptr;
}

// Null when no assistive technology is listening, so that no interfaces are built for nobody, and
// also when `cell` is out of range. The callers then send nothing.
QAccessibleInterface *cellInterface(QWidget &widget, int cell)
{
    if (!QAccessible::isActive())
        return nullptr;
    QAccessibleInterface *cells = QAccessible::queryAccessibleInterface(&widget);
    return cells ? cells->child(cell) : nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    // exchange sets the flag and returns its old value: the first call sees false and installs,
    // later ones see true and leave. Install before any interface is asked for, as Qt keeps the
    // one an object got first.
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(gameInterface);
}

// Both events go out whichever text changed, and a reader then asks cellName and cellDescription.
// The widget's data must therefore hold the new state before this is called.
void cellsChanged(QWidget &widget, int cell)
{
    if (QAccessibleInterface *child = cellInterface(widget, cell)) {
        QAccessibleEvent name(child, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
        QAccessibleEvent description(child, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    }
}

void currentCellChanged(QWidget &widget, int cell)
{
    // Without the keyboard focus, readers would be told of a focus that CellAccessible::state
    // denies. For the same reason the widget must have moved its currentCell before calling.
    if (!widget.hasFocus())
        return;
    if (QAccessibleInterface *child = cellInterface(widget, cell)) {
        QAccessibleEvent focus(child, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

Announcer::Announcer(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("Announcer"));
    setTextFormat(Qt::PlainText); // the set's texts are never markup
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown, so that it is in the tree, but of no size: it is heard, not seen.
    setGeometry(0, 0, 0, 0);
}

void Announcer::announce(const QString &text)
{
    // Set even when nobody listens, so that the name is right for a reader started later.
    setText(text);
    if (!QAccessible::isActive())
        return;
    // The same words again (the same tile lit twice) are news too.
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
