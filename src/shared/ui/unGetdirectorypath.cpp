/*
 * Lets the user pick one folder from a directory tree and refuses it when a required file is
 * missing from it. Tree clicks and selectFolder() both end in m_path, and the label below the tree
 * repeats that text. apply() judges m_path rather than the tree's current index, and sets m_ok and
 * closes the dialog only when checkFolder() returns no refusal text.
 */
#include "unGetdirectorypath.h"

#include "unPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int kMaxRequiredFile = 79;
constexpr int kMaxPath = 254;
} // namespace

TfrmGetDirectoryPath::TfrmGetDirectoryPath(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("폴더 경로 설정"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(420, 480);
    auto *layout = new QVBoxLayout(this);

    auto *hint = new QLabel(QStringLiteral("폴더를 선택해 주세요"), this);
    hint->setObjectName(QStringLiteral("pnHint"));
    layout->addWidget(hint);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QStringLiteral("/"));
    stTree = new QTreeView(this);
    stTree->setObjectName(QStringLiteral("stTree"));
    stTree->setModel(m_model);
    stTree->setHeaderHidden(true);
    // Column 0 holds the folder name; the size, type and date columns after it are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column) {
        stTree->hideColumn(column);
    }
    layout->addWidget(stTree, 1);

    pnFilename = new QLabel(this);
    pnFilename->setObjectName(QStringLiteral("pnFilename"));
    pnFilename->setTextFormat(Qt::PlainText);
    pnFilename->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(pnFilename);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    bcmdApply = new QPushButton(QStringLiteral("적용"), this);
    bcmdApply->setObjectName(QStringLiteral("bcmdApply"));
    bcmdCancel = new QPushButton(QStringLiteral("취소"), this);
    bcmdCancel->setObjectName(QStringLiteral("bcmdCancel"));
    buttons->addWidget(bcmdApply);
    buttons->addWidget(bcmdCancel);
    layout->addLayout(buttons);

    // The selection model exists only once setModel() has run, so this connection must stay after
    // it.
    connect(stTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmGetDirectoryPath::onCurrentChanged);
    connect(bcmdApply, &QPushButton::clicked, this, &TfrmGetDirectoryPath::apply);
    connect(bcmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Comes last because selectFolder() needs the model, the tree and the label to exist.
    setStartFolder(QDir::homePath());
    if (!parent) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            move(screen->availableGeometry().center() - rect().center());
        }
    }
}

void TfrmGetDirectoryPath::setRequiredFileName(const QString &fileName)
{
    m_requiredFile = fileName.left(kMaxRequiredFile);
}

void TfrmGetDirectoryPath::setStartFolder(const QString &folder)
{
    // A path that is no existing directory is ignored, so the previous selection and m_path stay.
    if (QFileInfo(folder).isDir()) {
        selectFolder(folder);
    }
}

void TfrmGetDirectoryPath::selectFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(QDir::cleanPath(folder));
    if (index.isValid()) {
        // Changing the current index runs onCurrentChanged(), which fills m_path from the model
        // first.
        stTree->setCurrentIndex(index);
        stTree->scrollTo(index);
    }
    // Set even when the model has no index for the folder, so the label and apply() still follow
    // the request. cleanPath() turns "/a/b/../c/" into "/a/c".
    m_path = QDir::cleanPath(folder).left(kMaxPath);
    pnFilename->setText(m_path);
}

void TfrmGetDirectoryPath::onCurrentChanged()
{
    const QModelIndex index = stTree->currentIndex();
    if (index.isValid()) {
        m_path = m_model->filePath(index).left(kMaxPath);
        pnFilename->setText(m_path);
    }
}

QString TfrmGetDirectoryPath::checkFolder(const QString &folder, const QString &requiredFileName)
{
    // Without a required name the folder is accepted unexamined, even an empty path.
    if (requiredFileName.isEmpty()) {
        return {};
    }
    const QString inside = PathInsideFolder(folder, requiredFileName);
    // isFile() also refuses a directory that merely bears the required name.
    if (inside.isEmpty() || !QFileInfo(inside).isFile()) {
        return QStringLiteral("올바른 경로가 아닙니다. 다시 지정해 주세요 !");
    }
    return {};
}

bool TfrmGetDirectoryPath::apply()
{
    const QString refusal = checkFolder(m_path, m_requiredFile);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refusal);
        return false;
    }
    // Set before accept(), whose signals may lead a listener to read ok().
    m_ok = 1;
    accept();
    return true;
}
