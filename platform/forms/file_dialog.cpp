// The file-open dialog: Qt's own dialog (the same on every desktop), run through the run time's
// loop so that timers keep ticking; the harness answers it under the headless backend.

#include "platform/forms/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "platform/forms/form.h"
#include "platform/forms/harness.h"
#include "platform/forms/internal.h"

namespace platform {

using detail::RT;

namespace detail {

// "desc|*.a;*.b|desc2|*.c" as Qt's name filters "desc (*.a *.b)".
QStringList NameFilters(const std::string& filter) {
    // Even parts are descriptions and odd parts their patterns; a last description with no
    // patterns is dropped by the loop bound. For example, "Apps|*.exe;*.lnk|All|*.*" gives "Apps
    // (*.exe *.lnk)" and "All (*.*)".
    QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // A pair whose patterns are all blank is skipped, so filterIndex then counts only the
        // pairs kept.
        if (patterns.trimmed().isEmpty()) continue;
        out << parts[i].trimmed() + QStringLiteral(" (") + patterns.trimmed() + QStringLiteral(")");
    }
    return out;
}

// Lists folders and the files that pass the caller's test.
class AcceptProxy : public QSortFilterProxyModel {
public:
    explicit AcceptProxy(std::function<bool(const std::string&)> accept) : accept_(std::move(accept)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* model = qobject_cast<QFileSystemModel*>(sourceModel());
        // With any other source model every row passes.
        if (!model) return true;
        const QModelIndex index = model->index(row, 0, parent);
        // Folders always pass so that the user can browse. Files go to the caller's test by full
        // path.
        return model->isDir(index) || accept_(model->filePath(index).toStdString());
    }

private:
    std::function<bool(const std::string&)> accept_;
};

}  // namespace detail

std::string ShowOpenFileDialog(const OpenFileOptions& options, Form* owner) {
    auto& rt = RT();
    // Raises msgBoxDepth while the dialog is up, so AcceptsInput refuses input to every form; the
    // destructor lowers it again on every return.
    struct Depth {
        Depth() { ++RT().msgBoxDepth; }
        ~Depth() { --RT().msgBoxDepth; }
    };
    if (rt.backend == Backend::Headless) {
        // Headless with no harness answers as a cancel.
        if (!rt.harness) return {};
        Depth depth;
        detail::ForgetPresses();
        return rt.harness->TakeFileDialogAnswer(options);
    }
    QFileDialog dialog(owner ? owner->Widget() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!options.title.empty()) dialog.setWindowTitle(QString::fromStdString(options.title));
    const QStringList filters = detail::NameFilters(options.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1; a value out of range leaves Qt's first filter selected.
        const int i = options.filterIndex - 1;
        if (i >= 0 && i < filters.size()) dialog.selectNameFilter(filters[i]);
    }
    if (options.accept) dialog.setProxyModel(new detail::AcceptProxy(options.accept));
    if (!options.initDir.empty()) dialog.setDirectory(QString::fromStdString(options.initDir));
    if (!options.fileName.empty()) dialog.selectFile(QString::fromStdString(options.fileName));
    dialog.setWindowModality(Qt::ApplicationModal);
    Depth depth;
    detail::ForgetPresses();
    std::string chosen;
    while (true) {
        bool closed = false;
        // Connected anew on each pass and disconnected after the wait, so no lambda outlives the
        // `closed` it writes to.
        QObject::connect(&dialog, &QDialog::finished, [&](int) { closed = true; });
        dialog.open();
        // Waits in the run time's loop, not QDialog::exec, so the program's timers keep ticking.
        detail::RunLoopUntil([&] { return closed; }, "file dialog");
        QObject::disconnect(&dialog, &QDialog::finished, nullptr, nullptr);
        if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        const QString file = dialog.selectedFiles().first();
        const QFileInfo info(file);
        // A choice that fails a check reopens the dialog instead of returning.
        if (options.pathMustExist && !info.absoluteDir().exists()) continue;
        if (options.fileMustExist && !info.exists()) continue;
        // Checked again because a typed name never went through the listing's filter.
        if (options.accept && !options.accept(info.absoluteFilePath().toStdString())) continue;
        chosen = QDir::toNativeSeparators(info.absoluteFilePath()).toStdString();
        break;
    }
    return chosen;
}

}  // namespace platform
