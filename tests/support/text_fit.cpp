#include "support/text_fit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace testsupport {
namespace {

// A rectangle where something is drawn, in the window's coordinates. A title (a group box's caption) lies
// under the controls of its own box, so it is compared with them too.
struct Drawn {
    QWidget* owner;
    QRect rect;
    QString text;
    bool isText;
    bool isTitle;
};

class Measure {
  public:
    explicit Measure(QWidget& window) : window_(window) {}

    std::vector<TextFault> run() {
        findViewBars();
        walk(window_);
        findOverlaps();
        return faults_;
    }

  private:
    void walk(QWidget& parent) {
        for (QObject* child : parent.children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || !w->isVisibleTo(&window_) || w->width() <= 0 || w->height() <= 0)
                continue;
            measureControl(*w);
            if (descendsInto(*w))
                walk(*w);
        }
    }

    // The inner parts of Qt's composite controls are drawn by them and measured with them; the windows of
    // a multiple-document area are windows of their own.
    static bool descendsInto(const QWidget& w) {
        return !qobject_cast<const QComboBox*>(&w) && !qobject_cast<const QAbstractSpinBox*>(&w) &&
               !qobject_cast<const QAbstractScrollArea*>(&w) && !qobject_cast<const QTabBar*>(&w) &&
               !qobject_cast<const QMdiArea*>(&w) && !qobject_cast<const QToolBar*>(&w);
    }

    void measureControl(QWidget& w) {
        checkInsideWindow(w);
        checkToolTip(w, w.toolTip());
        if (auto* label = qobject_cast<QLabel*>(&w))
            measureLabel(*label);
        else if (auto* check = qobject_cast<QCheckBox*>(&w))
            measureIndicatorButton(*check, QStyle::SE_CheckBoxContents, QStyle::SE_CheckBoxIndicator);
        else if (auto* radio = qobject_cast<QRadioButton*>(&w))
            measureIndicatorButton(*radio, QStyle::SE_RadioButtonContents, QStyle::SE_RadioButtonIndicator);
        else if (auto* button = qobject_cast<QPushButton*>(&w))
            measurePushButton(*button);
        else if (auto* tool = qobject_cast<QToolButton*>(&w))
            measureToolButton(*tool);
        else if (auto* box = qobject_cast<QGroupBox*>(&w))
            measureGroupBox(*box);
        else if (auto* bar = qobject_cast<QTabBar*>(&w))
            measureTabBar(*bar);
        else if (auto* toolbar = qobject_cast<QToolBar*>(&w))
            measureToolBar(*toolbar);
        else if (auto* table = qobject_cast<QTableWidget*>(&w))
            measureTable(*table);
        else if (auto* list = qobject_cast<QListWidget*>(&w))
            measureList(*list);
        else if (auto* combo = qobject_cast<QComboBox*>(&w))
            measureCombo(*combo);
        if (isInputControl(w))
            drawn_.push_back({&w, visiblePart(w, w.rect()), QString(), false, false});
    }

    static bool isInputControl(const QWidget& w) {
        return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
               qobject_cast<const QAbstractSpinBox*>(&w) ||
               (qobject_cast<const QAbstractScrollArea*>(&w) && !qobject_cast<const QMdiArea*>(&w)) ||
               qobject_cast<const QAbstractSlider*>(&w) || qobject_cast<const QProgressBar*>(&w);
    }

    // --- the window's view -----------------------------------------------------------------------------

    // A window that carries scroll bars of its own along its edges scrolls what lies beside them: its view
    // is the part of the window the bars leave, and what is clipped on a side the bars can still scroll
    // towards (by the view's edge, or by the page as it passes under what stays fixed over its edge) is
    // brought into view by them, not cut. At the ends of the bars' travel nothing more comes into view, so
    // a window read at both ends shows every cut that does not depend on the scroll. A bar that stands
    // among the controls (a pager, a slider) scrolls no view: a view's bar spans most of the window along
    // its edge.
    void findViewBars() {
        view_ = window_.rect();
        for (QObject* child : window_.children()) {
            auto* bar = qobject_cast<QScrollBar*>(child);
            if (!bar || !bar->isVisibleTo(&window_) || bar->width() <= 0 || bar->height() <= 0)
                continue;
            const QRect r = bar->geometry();
            const bool canBack = bar->value() > bar->minimum();
            const bool canOn = bar->value() < bar->maximum();
            if (bar->orientation() == Qt::Vertical && 4 * r.height() >= 3 * window_.height()) {
                if (r.center().x() > window_.width() / 2)
                    view_.setRight(std::min(view_.right(), r.left() - 1));
                else
                    view_.setLeft(std::max(view_.left(), r.right() + 1));
                scrollsUp_ = canBack;
                scrollsDown_ = canOn;
            } else if (bar->orientation() == Qt::Horizontal && 4 * r.width() >= 3 * window_.width()) {
                if (r.center().y() > window_.height() / 2)
                    view_.setBottom(std::min(view_.bottom(), r.top() - 1));
                else
                    view_.setTop(std::max(view_.top(), r.bottom() + 1));
                scrollsLeft_ = canBack;
                scrollsRight_ = canOn;
            } else {
                continue;
            }
            viewBars_.push_back(bar);
        }
    }

    bool isViewBar(const QWidget& w) const {
        return std::find(viewBars_.begin(), viewBars_.end(), &w) != viewBars_.end();
    }

    // Whether a rectangle (the window's coordinates) that `shown` does not hold whole passes its edge only
    // on sides the window's bars scroll towards.
    bool scrolledPast(const QRect& r, const QRect& shown) const {
        if (shown.contains(r))
            return false;
        return (r.left() >= shown.left() || scrollsLeft_) && (r.right() <= shown.right() || scrollsRight_) &&
               (r.top() >= shown.top() || scrollsUp_) && (r.bottom() <= shown.bottom() || scrollsDown_);
    }

    // --- geometry -------------------------------------------------------------------------------------

    QRect inWindow(const QWidget& w, const QRect& local) const {
        return local.translated(w.mapTo(&window_, QPoint(0, 0)));
    }

    // The part of a rectangle of the control that the containers it lies in leave visible, in the window's
    // coordinates.
    QRect insideContainers(const QWidget& w, const QRect& local) const {
        QRect r = inWindow(w, local);
        for (const QWidget* p = w.parentWidget(); p && p != &window_; p = p->parentWidget())
            r &= inWindow(*p, p->rect());
        return r;
    }

    QRect visiblePart(const QWidget& w, const QRect& local) const {
        return insideContainers(w, local) & (isViewBar(w) ? window_.rect() : view_);
    }

    // Whether a reader sees the control's own box: a bare container or label that neither draws a frame
    // nor fills a colour of its own shows only what it holds, and that is measured by itself.
    static bool drawsItsBox(const QWidget& w) {
        const auto* label = qobject_cast<const QLabel*>(&w);
        const bool bare = (label && label->pixmap().isNull()) ||
                          w.metaObject() == &QWidget::staticMetaObject ||
                          w.metaObject() == &QFrame::staticMetaObject;
        if (!bare)
            return true;
        if (auto* frame = qobject_cast<const QFrame*>(&w); frame && frame->frameShape() != QFrame::NoFrame)
            return true;
        const QWidget* under = w.parentWidget();
        return w.autoFillBackground() && (!under || w.palette().color(w.backgroundRole()) !=
                                                        under->palette().color(under->backgroundRole()));
    }

    // A control that its containers clip away entirely (a cell scrolled out of view) is not on view; one
    // they leave on view must lie inside the window, or be scrolled into it by the window's bars.
    void checkInsideWindow(QWidget& w) {
        if (w.objectName().startsWith(QLatin1String("qt_")) || !drawsItsBox(w))
            return;
        const QRect r = insideContainers(w, w.rect());
        if (r.isEmpty())
            return;
        const bool inside =
            isViewBar(w) ? window_.rect().contains(r) : view_.contains(r) || scrolledPast(r, view_);
        if (!inside)
            fault(w, QStringLiteral("outside the window"), QString());
    }

    // A text drawn at `drawnAt` (the control's coordinates) within the space the control gives it. A text
    // its containers hide entirely is not on view; one the window's bars scroll partly out of view may
    // pass under what stays fixed at the view's edge.
    void checkWhole(QWidget& w, const QRect& space, const QRect& drawnAt, const QString& text) {
        const QRect shown = visiblePart(w, space & w.rect());
        if (visiblePart(w, drawnAt).isEmpty())
            return;
        const QRect at = inWindow(w, drawnAt);
        const bool scrolled = scrolledPast(at, shown);
        if (scrolled)
            partlyScrolled_.push_back(&w);
        if (!space.contains(drawnAt) || (!shown.contains(at) && !scrolled))
            fault(w,
                  QStringLiteral("cut (needs %1 x %2 px, has %3 x %4)")
                      .arg(drawnAt.width())
                      .arg(drawnAt.height())
                      .arg(shown.width())
                      .arg(shown.height()),
                  text);
    }

    void addText(QWidget& w, const QRect& local, const QString& text, bool isTitle = false) {
        drawn_.push_back({&w, visiblePart(w, local), text, true, isTitle});
    }

    // --- the controls ---------------------------------------------------------------------------------

    void measureLabel(QLabel& label) {
        const QString text = label.text();
        if (text.trimmed().isEmpty() || !label.pixmap().isNull())
            return;
        const bool rich = label.textFormat() == Qt::RichText ||
                          (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        const QRect space =
            label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
        QRect drawnAt;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label.font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (label.wordWrap())
                doc.setTextWidth(space.width());
            const QSize need(
                int(std::ceil(label.wordWrap() ? std::max<qreal>(doc.idealWidth(), 0) : doc.size().width())),
                int(std::ceil(doc.size().height())));
            drawnAt = QStyle::alignedRect(label.layoutDirection(), label.alignment(), need, space);
        } else {
            int flags = int(label.alignment());
            if (label.wordWrap())
                flags |= Qt::TextWordWrap;
            flags |= label.buddy() ? Qt::TextShowMnemonic : 0;
            drawnAt = label.fontMetrics().boundingRect(space, flags, text);
            if (!label.buddy())
                checkAmpersand(label, text);
        }
        checkWhole(label, space, drawnAt, text);
        addText(label, drawnAt & space, text);
    }

    static QStyleOptionButton buttonOption(const QAbstractButton& b) {
        QStyleOptionButton opt;
        opt.initFrom(&b);
        opt.text = b.text();
        opt.icon = b.icon();
        opt.iconSize = b.iconSize();
        if (auto* push = qobject_cast<const QPushButton*>(&b); push && push->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        return opt;
    }

    static QRect textRectIn(const QWidget& w, const QRect& space, int alignment, const QString& text) {
        return w.fontMetrics().boundingRect(space, alignment | Qt::TextShowMnemonic, text);
    }

    void measureIndicatorButton(QAbstractButton& b, QStyle::SubElement contents,
                                QStyle::SubElement indicator) {
        if (b.text().isEmpty())
            return;
        const QStyleOptionButton opt = buttonOption(b);
        QRect space = b.style()->subElementRect(contents, &opt, &b);
        if (!b.icon().isNull())
            space.setLeft(space.left() + b.iconSize().width() + 4);
        const QRect drawnAt = textRectIn(b, space, Qt::AlignLeft | Qt::AlignVCenter, b.text());
        checkWhole(b, space, drawnAt, b.text());
        addText(b, drawnAt.united(b.style()->subElementRect(indicator, &opt, &b)) & b.rect(), b.text());
    }

    void measurePushButton(QPushButton& b) {
        if (b.text().isEmpty()) {
            addText(b, b.rect(), QString());
            return;
        }
        const QStyleOptionButton opt = buttonOption(b);
        QRect space = b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b);
        if (!b.icon().isNull())
            space.setLeft(space.left() + b.iconSize().width() + 4);
        checkWhole(b, space, textRectIn(b, space, Qt::AlignCenter, b.text()), b.text());
        addText(b, b.rect(), b.text());
    }

    void measureToolButton(QToolButton& b) {
        if (b.defaultAction())
            checkToolTip(b, b.defaultAction()->toolTip());
        if (b.text().isEmpty() || b.toolButtonStyle() == Qt::ToolButtonIconOnly) {
            addText(b, b.rect(), QString());
            return;
        }
        const QRect space = b.rect().adjusted(3, 3, -3, -3);
        checkWhole(b, space, textRectIn(b, space, Qt::AlignCenter, b.text()), b.text());
        addText(b, b.rect(), b.text());
    }

    void measureGroupBox(QGroupBox& box) {
        if (box.title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(&box);
        opt.text = box.title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = box.alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box.isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box.isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect title =
            box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
        checkWhole(box, box.rect(), title, box.title());
        addText(box, title & box.rect(), box.title(), true);
    }

    // A strip with more tabs than room scrolls them with the arrow buttons at its end: the tab at an edge
    // that an enabled arrow scrolls on from lies partly beyond it and comes whole into view when scrolled.
    struct TabStrip {
        QRect room;
        bool vertical = false;
        bool scrollsBack = false;
        bool scrollsOn = false;
    };

    static TabStrip tabStripOf(const QTabBar& bar) {
        TabStrip strip{bar.rect()};
        const QTabBar::Shape shape = bar.shape();
        strip.vertical = shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast ||
                         shape == QTabBar::TriangularWest || shape == QTabBar::TriangularEast;
        for (QToolButton* arrow : bar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (!arrow->isVisibleTo(&bar))
                continue;
            const bool back = arrow->arrowType() == Qt::LeftArrow || arrow->arrowType() == Qt::UpArrow;
            const bool on = arrow->arrowType() == Qt::RightArrow || arrow->arrowType() == Qt::DownArrow;
            if (!back && !on)
                continue;
            (back ? strip.scrollsBack : strip.scrollsOn) = arrow->isEnabled();
            if (strip.vertical)
                strip.room.setBottom(std::min(strip.room.bottom(), arrow->geometry().top() - 1));
            else
                strip.room.setRight(std::min(strip.room.right(), arrow->geometry().left() - 1));
        }
        return strip;
    }

    static bool scrolledOffStrip(const TabStrip& strip, const QRect& tab) {
        const QRect& room = strip.room;
        const bool fitsRoom = strip.vertical ? tab.height() <= room.height() : tab.width() <= room.width();
        if (room.contains(tab) || !fitsRoom)
            return false;
        const bool pastStart = strip.vertical ? tab.top() < room.top() : tab.left() < room.left();
        const bool pastEnd = strip.vertical ? tab.bottom() > room.bottom() : tab.right() > room.right();
        return (!pastStart || strip.scrollsBack) && (!pastEnd || strip.scrollsOn);
    }

    void measureTabBar(QTabBar& bar) {
        const TabStrip strip = tabStripOf(bar);
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty() || scrolledOffStrip(strip, bar.tabRect(i)))
                continue;
            QStyleOptionTab opt;
            opt.initFrom(&bar);
            opt.shape = bar.shape();
            opt.text = bar.tabText(i);
            const int padding = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, &bar);
            const QRect tab = bar.tabRect(i);
            const QSize need(bar.fontMetrics().size(Qt::TextShowMnemonic, bar.tabText(i)).width() + padding,
                             bar.fontMetrics().height());
            const QRect drawnAt = QStyle::alignedRect(bar.layoutDirection(), Qt::AlignCenter, need, tab);
            checkWhole(bar, tab & strip.room, drawnAt, bar.tabText(i));
            // The pane under the tabs overlaps their lower edge by the style's base overlap, which grows
            // with the DPI: what must stay clear is the caption, not the tab's edge.
            addText(bar, drawnAt & tab & strip.room, bar.tabText(i));
        }
    }

    void measureToolBar(QToolBar& toolbar) {
        for (QAction* action : toolbar.actions())
            if (QWidget* button = toolbar.widgetForAction(action); button && button->isVisibleTo(&window_)) {
                checkToolTip(*button, action->toolTip());
                if (auto* tool = qobject_cast<QToolButton*>(button))
                    measureToolButton(*tool);
            }
    }

    void measureHeader(QHeaderView& header, QAbstractItemModel& model) {
        if (!header.isVisibleTo(&window_))
            return;
        const int count = header.count();
        for (int section = 0; section < count; ++section) {
            if (header.isSectionHidden(section) || header.sectionSize(section) == 0)
                continue;
            const QString text = model.headerData(section, header.orientation()).toString();
            if (text.isEmpty())
                continue;
            checkAmpersand(header, text);
            const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
            const int pos = header.sectionViewportPosition(section);
            const QRect cell = header.orientation() == Qt::Horizontal
                                   ? QRect(pos, 0, header.sectionSize(section), header.height())
                                   : QRect(0, pos, header.width(), header.sectionSize(section));
            // A section the header shows only in part is scrolled with its view, not cut.
            if (!header.viewport()->rect().contains(cell))
                continue;
            const QRect space = cell.adjusted(margin, 0, -margin, 0);
            checkWhole(header, space, textRectIn(header, space, Qt::AlignCenter, text), text);
        }
    }

    // The cells on view: a cell shows its text whole or the view elides it.
    void measureTable(QTableWidget& table) {
        measureHeader(*table.horizontalHeader(), *table.model());
        measureHeader(*table.verticalHeader(), *table.model());
        QWidget& viewport = *table.viewport();
        const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
        for (int row = 0; row < table.rowCount(); ++row)
            for (int column = 0; column < table.columnCount(); ++column) {
                const QTableWidgetItem* item = table.item(row, column);
                if (!item || item->text().isEmpty() || table.isRowHidden(row) || table.isColumnHidden(column))
                    continue;
                const QRect cell = table.visualItemRect(item);
                // A cell the view shows only in part is scrolled, not cut.
                if (cell.isEmpty() || !viewport.rect().contains(cell))
                    continue;
                checkAmpersand(table, item->text());
                if (table.wordWrap() && item->text().contains(u' '))
                    continue;
                QFont font = item->font();
                const int alignment =
                    item->textAlignment() ? item->textAlignment() : int(Qt::AlignLeft | Qt::AlignVCenter);
                const QRect space = cell.adjusted(margin, 0, -margin, 0);
                const QRect drawnAt = QFontMetrics(item->font()).boundingRect(space, alignment, item->text());
                checkWhole(viewport, space, drawnAt, item->text());
            }
    }

    void measureList(QListWidget& list) {
        for (int i = 0; i < list.count(); ++i)
            checkAmpersand(list, list.item(i)->text());
    }

    void measureCombo(QComboBox& combo) {
        for (int i = 0; i < combo.count(); ++i)
            checkAmpersand(combo, combo.itemText(i));
    }

    // --- ampersands and tool tips ---------------------------------------------------------------------

    void checkAmpersand(QWidget& w, const QString& shown) {
        if (showsMnemonicAmpersand(shown))
            fault(w, QStringLiteral("shows &"), shown);
    }

    void checkToolTip(QWidget& w, const QString& tip) {
        if (showsMnemonicAmpersand(tip))
            fault(w, QStringLiteral("tool tip shows &"), tip);
    }

    // --- overlaps -------------------------------------------------------------------------------------

    static bool isAncestor(const QWidget* a, const QWidget* b) {
        for (const QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (p == a)
                return true;
        return false;
    }

    bool isPartlyScrolled(const QWidget* w) const {
        return std::find(partlyScrolled_.begin(), partlyScrolled_.end(), w) != partlyScrolled_.end();
    }

    bool comparable(const Drawn& a, const Drawn& b) const {
        if (a.owner == b.owner || (!a.isText && !b.isText) || isPartlyScrolled(a.owner) ||
            isPartlyScrolled(b.owner))
            return false;
        if (isAncestor(a.owner, b.owner))
            return a.isTitle;
        if (isAncestor(b.owner, a.owner))
            return b.isTitle;
        return true;
    }

    void findOverlaps() {
        for (size_t i = 0; i < drawn_.size(); ++i)
            for (size_t j = i + 1; j < drawn_.size(); ++j) {
                const Drawn& a = drawn_[i];
                const Drawn& b = drawn_[j];
                if (comparable(a, b) && a.rect.intersects(b.rect))
                    fault(*a.owner, QStringLiteral("overlaps %1").arg(nameOf(*b.owner)),
                          a.text.isEmpty() ? b.text : a.text);
            }
    }

    // --- reporting ------------------------------------------------------------------------------------

    QString nameOf(const QWidget& w) const {
        QStringList path;
        for (const QWidget* p = &w; p && p != &window_; p = p->parentWidget())
            path.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                   : p->objectName());
        return path.join(u'/');
    }

    void fault(QWidget& w, const QString& what, const QString& text) {
        faults_.push_back({nameOf(w), what, text});
    }

    QWidget& window_;
    QRect view_;
    std::vector<const QWidget*> viewBars_;
    std::vector<const QWidget*> partlyScrolled_;
    bool scrollsLeft_ = false;
    bool scrollsRight_ = false;
    bool scrollsUp_ = false;
    bool scrollsDown_ = false;
    std::vector<Drawn> drawn_;
    std::vector<TextFault> faults_;
};

} // namespace

std::vector<TextFault> textFaults(QWidget& window) {
    std::vector<TextFault> faults = Measure(window).run();
    if (showsMnemonicAmpersand(window.windowTitle()))
        faults.push_back({QStringLiteral("(title)"), QStringLiteral("shows &"), window.windowTitle()});
    return faults;
}

QString describe(const std::vector<TextFault>& faults, const QString& windowName) {
    QStringList lines;
    for (const TextFault& f : faults)
        lines << QStringLiteral("%1: %2 %3 \"%4\"").arg(windowName, f.control, f.what, f.text);
    return lines.join(u'\n');
}

bool showsMnemonicAmpersand(const QString& shown) {
    for (qsizetype i = 0; i + 1 < shown.size(); ++i)
        if (shown[i] == u'&' && (shown[i + 1].isLetterOrNumber() || shown[i + 1] == u'&'))
            return true;
    return false;
}

} // namespace testsupport
