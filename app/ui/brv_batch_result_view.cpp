/*
 * Shows the outcome of one finished batch or undo, with its texts and the visibility of its
 * controls worked out once, in the constructor, from the BatchResult. Afterwards the view keeps no
 * result, just the widgets and the callbacks in actions_. Button clicks, a left click on the free
 * area and dropped files end in one of those callbacks, which is tested first because it may be
 * empty. The failures button is the exception: it toggles the list inside the view. A drop passes
 * through dragEnterEvent before dropEvent, and both read the dragged files from the mime data.
 */
#include "ui/brv_batch_result_view.h"

#include <algorithm>
#include <limits>
#include <utility>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/batch_texts.h"
#include "engine/batch_undo.h"
#include "vistrel/kz_drop_area.h"
#include "vistrel/kz_style.h"

namespace {

QString textOf(const std::string& text) {
    return QString::fromStdString(batch_texts::printable(text));
}

// Rows as tall as their texts wrapped to their columns' widths, a path broken anywhere it must
// be: the tree itself measures every row one line high.
class WrappedRowsDelegate : public QStyledItemDelegate {
  public:
    // The view is also the QObject parent and so deletes the delegate; setItemDelegate does not
    // take ownership.
    explicit WrappedRowsDelegate(QTreeView* view) : QStyledItemDelegate(view), view_(view) {}

    // Lays the text out at the column's present width, so the answer goes stale when the column is
    // resized; the sectionResized connection in the constructor asks for a new layout then.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const int margin =
            view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        // With a margin of 3 a 200 pixel column leaves 194 for the text; a column narrower than
        // its margins still gets 1, so the width never turns zero or negative.
        const int width = std::max(view_->columnWidth(index.column()) - 2 * margin, 1);
        // Half the largest int stands for unlimited height and leaves room for sums on the
        // rectangle's edges without overflow.
        const QRect text =
            item.fontMetrics.boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2),
                                          Qt::TextWordWrap | Qt::TextWrapAnywhere, item.text);
        const QSize single = QStyledItemDelegate::sizeHint(option, index);
        return {single.width(), std::max(single.height(), text.height() + 2 * margin)};
    }

  private:
    QTreeView* view_;
};

}  // namespace

BRVBatchResultView::BRVBatchResultView(const BatchResult& result, Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
    setAcceptDrops(true);
    summary_ = new QLabel(textOf(summaryOf(result)));
    summary_->setAlignment(Qt::AlignCenter);
    summary_->setWordWrap(true);
    vistrel::kzSetFont(summary_, vistrel::KZFontStyle::headline);

    failuresButton_ = new QPushButton(failuresButtonText(result.failures.size(), List::closed));
    failuresButton_->setVisible(!result.failures.empty());
    failures_ = new QTreeWidget;
    failures_->setColumnCount(2);
    failures_->setHeaderLabels({QStringLiteral("Failure"), QStringLiteral("Reason")});
    failures_->setRootIsDecorated(false);
    // Each row as tall as its wrapped texts: a path breaks where it must and is read whole.
    failures_->setWordWrap(true);
    failures_->setUniformRowHeights(false);
    failures_->setItemDelegate(new WrappedRowsDelegate(failures_));
    // Both columns share the width equally and there is no horizontal scroll bar, so a long text
    // has to wrap rather than run out of sight.
    failures_->header()->setSectionResizeMode(QHeaderView::Stretch);
    failures_->header()->setStretchLastSection(true);
    failures_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tree measures its rows once; a column of another width wraps them anew.
    connect(failures_->header(), &QHeaderView::sectionResized, failures_,
            [list = failures_] { list->doItemsLayout(); });
    for (const FailureEntry& failure : result.failures) {
        auto* item = new QTreeWidgetItem(failures_, {textOf(failure.what), textOf(failure.reason)});
        const QString whole = failureToolTip(failure);
        item->setToolTip(0, whole);
        item->setToolTip(1, whole);
    }
    failures_->hide();
    // The count is copied into the lambda, since result is a reference that need not outlive the
    // constructor.
    connect(failuresButton_, &QPushButton::clicked, this, [this, count = result.failures.size()] {
        // The list's own hidden flag, not isVisible(): the window may not be on screen yet.
        const bool open = failures_->isHidden();
        failures_->setVisible(open);
        failuresButton_->setText(failuresButtonText(count, open ? List::open : List::closed));
    });

    showBackup_ = new QPushButton(QStringLiteral("Show Backup"));
    showBackup_->setVisible(!result.backup.empty());
    connect(showBackup_, &QPushButton::clicked, this, [this] {
        if (actions_.showBackup) {
            actions_.showBackup();
        }
    });
    undo_ = new QPushButton(QStringLiteral("Undo"));
    // An undo's own result offers no Undo, nor does a batch without a record or one that left
    // nothing to take back.
    undo_->setVisible(result.kind == BatchResult::Kind::batch && !result.recordId.empty() &&
                      result.leftSomethingToTakeBack());
    connect(undo_, &QPushButton::clicked, this, [this] {
        if (actions_.undo) {
            actions_.undo();
        }
    });
    undoNeedsBackup_ = new QLabel(QString::fromUtf8(BatchUndo::undoNeedsBackup));
    vistrel::kzSetFont(undoNeedsBackup_, vistrel::KZFontStyle::caption);
    vistrel::kzSetWarningText(undoNeedsBackup_);
    undoNeedsBackup_->setVisible(result.kind == BatchResult::Kind::batch && result.files > 0 &&
                                 result.backup.empty());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(failuresButton_);
    buttons->addWidget(showBackup_);
    buttons->addWidget(undo_);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(summary_);
    column->addLayout(buttons);
    column->addWidget(undoNeedsBackup_, 0, Qt::AlignCenter);
    // Open, the list takes three of the five stretch shares; hidden it takes none, and the two
    // outer stretches centre the rest vertically.
    column->addWidget(failures_, 3);
    column->addStretch(1);
}

QString BRVBatchResultView::failureToolTip(const FailureEntry& failure) {
    // An empty reason leaves the line break out as well.
    if (failure.reason.empty()) {
        return textOf(failure.what);
    }
    return textOf(failure.what) + QLatin1Char('\n') + textOf(failure.reason);
}

QString BRVBatchResultView::failuresButtonText(std::size_t count, List list) {
    if (list == List::open) {
        return QStringLiteral("Hide Failures");
    }
    return count == 1 ? QStringLiteral("Show 1 Failure")
                      : QStringLiteral("Show %1 Failures").arg(count);
}

void BRVBatchResultView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && actions_.dismiss) {
        actions_.dismiss();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Qt sends dropEvent just to a widget that accepted the drag, so a drag without local files is
// turned down here already.
void BRVBatchResultView::dragEnterEvent(QDragEnterEvent* event) {
    if (vistrel::localFileUrls(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void BRVBatchResultView::dropEvent(QDropEvent* event) {
    const std::vector<corvella::FileUrl> urls = vistrel::localFileUrls(event->mimeData());
    if (urls.empty() || !actions_.drop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The callback gets a reference to a local vector and must copy what it keeps past its return.
    actions_.drop(urls);
}
