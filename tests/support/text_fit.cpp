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
        return insideContainers(w, local) & window_.rect();
    }

    // A control that its containers clip away entirely (a cell scrolled out of view) is not on view; one
    // they leave on view must lie inside the window.
    void checkInsideWindow(QWidget& w) {
        if (w.objectName().startsWith(QLatin1String("qt_")))
            return;
        const QRect r = insideContainers(w, w.rect());
        if (!r.isEmpty() && !window_.rect().contains(r))
            fault(w, QStringLiteral("outside the window"), QString());
    }

    // A text drawn at `drawnAt` (the control's coordinates) within the space the control gives it. A text
    // its containers hide entirely is not on view.
    void checkWhole(QWidget& w, const QRect& space, const QRect& drawnAt, const QString& text) {
        const QRect shown = visiblePart(w, space & w.rect());
        if (visiblePart(w, drawnAt).isEmpty())
            return;
        if (!space.contains(drawnAt) || !shown.contains(inWindow(w, drawnAt)))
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

    void measureTabBar(QTabBar& bar) {
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i) || bar.tabText(i).isEmpty())
                continue;
            QStyleOptionTab opt;
            opt.initFrom(&bar);
            opt.shape = bar.shape();
            opt.text = bar.tabText(i);
            const int padding = bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, &bar);
            const QRect tab = bar.tabRect(i);
            const QSize need(bar.fontMetrics().size(Qt::TextShowMnemonic, bar.tabText(i)).width() + padding,
                             bar.fontMetrics().height());
            checkWhole(bar, tab & bar.rect(),
                       QStyle::alignedRect(bar.layoutDirection(), Qt::AlignCenter, need, tab),
                       bar.tabText(i));
            addText(bar, tab & bar.rect(), bar.tabText(i));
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

    static bool comparable(const Drawn& a, const Drawn& b) {
        if (a.owner == b.owner || (!a.isText && !b.isText))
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
