// SPDX-License-Identifier: MIT
#include "panel/hall_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSaveFile>
#include <QVBoxLayout>

#include "hall/frame_text.h"
#include "hall/sheet.h"
#include "hall/xlsx.h"
#include "panel/layout.h"
#include "protocol/frame_decoder.h"
#include "protocol/line.h"
#include "protocol/master_reply.h"
#include "protocol/messages.h"
#include "protocol/printable.h"

namespace ledcfg {
namespace {

// Shows a hall file as a table of checked commands and runs them over a link it does not own.
// Reload() reads the file into opened_ and plan_, ShowPlan() rebuilds rows and button states from
// them, and Send() hands plan_ by reference to a new HallRun, whose signals come back as result
// cells, progress and at last Finish(). plan_ must stay unchanged while a run is going, which the
// sending() tests see to. A finished run stays in run_, because SaveRecord() takes its frames from
// there. The columns stand in display order, with kColumns as their count.
enum Column { kPlace, kCommand, kAddress, kValues, kText, kFrame, kTime, kResult, kColumns };

// Seconds as the window says them: whole, at least one.
QString Seconds(qint64 ms) { return QString::number(qMax<qint64>(1, (ms + 999) / 1000)); }

// The command as the window names it: its button's caption, or its word
// where no button sends it.
QString WindowWords(Command command) {
  // The first button in layout order wins. A row without a command holds an empty optional, which
  // equals no command.
  for (const ControlLayout& c : WindowLayout()) {
    if (c.kind == ControlKind::kButton && c.command == command) return QString::fromUtf16(c.text);
  }
  return QLatin1String(SpecOf(command).word);
}

// Every field but the address and the text, in the window's words.
QString FieldsShown(const CheckedCommand& command) {
  QStringList shown;
  for (Field field : SpecOf(command.command).fields) {
    // The address and the text have columns of their own, so they would show twice here.
    if (field == Field::kTargetAddress || SpecOf(field).kind == FieldKind::kText) continue;
    shown << QString::fromUtf16(LabelOf(field)) + u'：' + command.fields[field];
  }
  return shown.join(QStringLiteral("，"));
}

// Takes the first text field of the command; a command without one gives an empty cell.
QString TextShown(const CheckedCommand& command) {
  for (Field field : SpecOf(command.command).fields) {
    if (SpecOf(field).kind == FieldKind::kText) return Printable(command.fields[field]);
  }
  return {};
}

QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  // Leaving out Qt::ItemIsEditable keeps a double click from changing what the table shows. The
  // table owns the item once setItem() has taken it.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

// The link and the dialogs are held by reference and must outlive the window, which deletes itself
// once a close is accepted. Build() has to come before Reload(), which writes into the widgets.
HallWindow::HallWindow(const QString& path, SerialLink& link, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(path), link_(link), dialogs_(dialogs) {
  setObjectName(QStringLiteral("HallWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Text(Message::kHallTitle, Printable(QDir::toNativeSeparators(path))));
  Build();
  Reload();
}

void HallWindow::Build() {
  auto* layout = new QVBoxLayout(this);
  info_ = new QLabel(this);
  info_->setObjectName(QStringLiteral("HallInfo"));
  info_->setWordWrap(true);
  layout->addWidget(info_);
  table_ = new QTableWidget(0, kColumns, this);
  table_->setObjectName(QStringLiteral("HallTable"));
  // The message must hold its captions in the order of Column, parted by "|", or the headings
  // stand over the wrong cells.
  table_->setHorizontalHeaderLabels(Text(Message::kHallColumns).split(u'|'));
  table_->verticalHeader()->setVisible(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("HallProgress"));
  progress_->setTextVisible(true);
  layout->addWidget(progress_);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("HallStatus"));
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, Message caption) {
    auto* made = new QPushButton(Text(caption), this);
    made->setObjectName(QLatin1String(name));
    buttons->addWidget(made);
    return made;
  };
  send_ = button("HallSend", Message::kHallSend);
  stop_ = button("HallStop", Message::kHallStop);
  reload_ = button("HallReload", Message::kHallReload);
  save_ = button("HallSave", Message::kHallSave);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(send_, &QPushButton::clicked, this, &HallWindow::Send);
  connect(stop_, &QPushButton::clicked, this, [this] {
    // No run exists until the first Send(), and Reload() drops the last one.
    if (run_) run_->Stop();
  });
  connect(reload_, &QPushButton::clicked, this, &HallWindow::Reload);
  connect(save_, &QPushButton::clicked, this, &HallWindow::AskSaveRecord);
  resize(900, 480);
}

void HallWindow::Reload() {
  if (sending()) return;
  // The run goes first, as it refers to plan_, which is replaced below. Its frames go with it, so
  // the record must be saved before reloading.
  run_.reset();
  opened_.reset();
  plan_ = HallPlan();
  // Frames to every device are asked about once, for the whole hall, as
  // send --file --yes takes them.
  HallOptions options;
  options.yes = true;
  auto opened = OpenHall(path_, nullptr, Printable(path_), options);
  if (const auto* refused = std::get_if<HallRefusal>(&opened)) {
    // plan_ stays empty here, so ShowPlan() leaves the table bare and Send off, and keeps this
    // text.
    info_->setText(Text(Message::kHallUnreadable, refused->text));
  } else {
    opened_ = std::make_unique<OpenedHall>(std::get<OpenedHall>(std::move(opened)));
    plan_ = PlanHall(*opened_->commands, kFrameGapMs, kReplyWaitMs);
  }
  ShowPlan();
}

void HallWindow::ShowPlan() {
  table_->setRowCount(0);
  rows_.clear();
  status_->clear();
  progress_->reset();
  // A QProgressBar with the range 0 to 0 shows a busy animation, so an empty plan still gets a
  // maximum of 1.
  progress_->setRange(0, qMax(1, plan_.commands));
  progress_->setFormat(QString());
  for (const HallPlan::Entry& entry : plan_.entries) {
    const int row = table_->rowCount();
    // Run signals name an entry by its index in the plan; rows_ turns that into a table row.
    rows_ << row;
    table_->insertRow(row);
    table_->setItem(row, kPlace, Cell(QString::number(entry.number)));
    if (!entry.command) {
      // In the command line's words, where it is: row and column.
      auto* problem = Cell(entry.where + entry.problem);
      problem->setForeground(Qt::red);
      table_->setItem(row, kCommand, problem);
      // The problem covers all columns but the place: 8 - 1 = 7 cells. Such a row gets no kResult
      // item.
      table_->setSpan(row, kCommand, 1, kColumns - kCommand);
      continue;
    }
    const CheckedCommand& command = *entry.command;
    table_->setItem(row, kCommand, Cell(WindowWords(command.command)));
    table_->setItem(row, kAddress, Cell(QString::number(command.built.address)));
    table_->setItem(row, kValues, Cell(FieldsShown(command)));
    table_->setItem(row, kText, Cell(TextShown(command)));
    table_->setItem(row, kFrame, Cell(HexLine(command.built.frame)));
    table_->setItem(row, kTime,
                    Cell(QString::number(TimeOnTheLineMs(command, plan_.reply_wait_ms))));
    // SetResult() writes into this item without testing for it, so it has to exist before a run
    // starts.
    table_->setItem(row, kResult, Cell(QString()));
  }
  table_->resizeColumnsToContents();
  // A file that could not be read has said why above the table already.
  if (opened_) info_->setText(PlanInfo());
  const bool sendable = opened_ && plan_.problems == 0 && plan_.commands > 0;
  send_->setEnabled(sendable);
  stop_->setEnabled(false);
  reload_->setEnabled(true);
  save_->setEnabled(false);
}

// Problems outrank an empty plan. The last line reads opened_, so this may be called only when the
// file was opened.
QString HallWindow::PlanInfo() const {
  if (plan_.problems > 0) return Text(Message::kHallProblems, QString::number(plan_.problems));
  if (plan_.commands == 0) return Text(Message::kHallNoCommand);
  return Text(Message::kHallInfo, opened_->commands->Form(), QString::number(plan_.commands),
              Seconds(plan_.total_ms));
}

void HallWindow::Send() {
  if (sending() || plan_.problems > 0 || plan_.commands == 0) return;
  if (!link_.IsOpen()) {
    dialogs_.ShowError(Text(Message::kPortNotOpen));
    return;
  }
  // One question for the whole hall, as --yes is for a file.
  const bool broadcasts = std::any_of(plan_.entries.cbegin(), plan_.entries.cend(), [](auto& e) {
    return e.command && AsksBeforeBroadcast(e.command->built, e.command->command);
  });
  if (broadcasts && !dialogs_.Confirm(Text(Message::kHallBroadcast), windowTitle())) return;
  // Wipes the results of an earlier run, so that old answers don't pass for new ones.
  for (int row : rows_) {
    if (QTableWidgetItem* result = table_->item(row, kResult)) result->setText(QString());
  }
  // Replaces the previous run and its frames: a record covers the latest run only.
  run_ = std::make_unique<HallRun>(link_, plan_, this);
  // The connections are made before Start(), so that no signal of the run can be missed.
  connect(run_.get(), &HallRun::CommandStarted, this, [this](int entry, int number, qint64 left) {
    table_->selectRow(rows_[entry]);
    table_->scrollToItem(table_->item(rows_[entry], kPlace));
    SetResult(entry, Text(Message::kHallOnTheLine), false);
    // Commands count from 1, and the one on the line is not done yet: at command 3 the bar stands
    // at 2.
    progress_->setValue(number - 1);
    progress_->setFormat(Text(Message::kHallProgress, QString::number(plan_.entries[entry].number),
                              QString::number(plan_.commands), Seconds(left)));
  });
  connect(run_.get(), &HallRun::CommandSent, this, [this](int entry, const QString& answer) {
    SetResult(entry, answer.isEmpty() ? Text(Message::kHallSent) : answer, false);
    progress_->setValue(run_->sent());
  });
  connect(run_.get(), &HallRun::CommandFailed, this,
          [this](int entry, const QString& reason) { SetResult(entry, reason, true); });
  connect(run_.get(), &HallRun::Finished, this, &HallWindow::Finish);
  send_->setEnabled(false);
  reload_->setEnabled(false);
  save_->setEnabled(false);
  stop_->setEnabled(true);
  status_->clear();
  // The run is not started yet, so sending() is still false here; a receiver has to go by the
  // argument.
  emit SendingChanged(true);
  run_->Start();
}

void HallWindow::SetResult(int entry, const QString& text, bool bad) {
  QTableWidgetItem* result = table_->item(rows_[entry], kResult);
  result->setText(text);
  // The empty brush brings back the table's usual colour after a red result from an earlier run.
  result->setForeground(bad ? QBrush(Qt::red) : QBrush());
}

// Called from the run's own signal, so run_ must not be destroyed here. With 10 commands and 7
// sent, the summary gives 3 as not sent, whether the run was stopped or failed.
void HallWindow::Finish(bool stopped, bool failed) {
  const int sent = run_->sent();
  QString summary = Text(Message::kHallSummary, QString::number(sent),
                         QString::number(plan_.commands - sent), QString::number(run_->answers()));
  if (stopped) summary = Text(Message::kHallStopped) + summary;
  status_->setText(summary);
  progress_->setValue(sent);
  // After a stop or a failure the bar keeps its last progress text, showing where the hall ended.
  if (!failed && !stopped) progress_->setFormat(summary);
  send_->setEnabled(true);
  reload_->setEnabled(true);
  stop_->setEnabled(false);
  // One sent command is enough for a record, even of a run that was stopped or failed.
  save_->setEnabled(sent > 0);
  emit SendingChanged(false);
}

bool HallWindow::SaveRecord(const QString& path) {
  QString sheet = RecordingSheet::Start();
  // Without a run the list is empty, and the file holds only what RecordingSheet::Start() gives.
  for (const QByteArray& frame : run_ ? run_->frames() : QList<QByteArray>()) {
    const DecodedFrame decoded = *DecodeFrame(frame).frame;
    sheet += RecordingSheet::Frame(decoded, frame);
  }
  // The file name alone picks the format; the workbook's rows are derived from the same sheet
  // text, so both forms carry the same record.
  const QByteArray bytes =
      IsWorkbookName(path) ? WriteWorkbook(RecordingSheet::WorkbookRows(sheet)) : sheet.toUtf8();
  // QSaveFile writes to a temporary file and puts it in place at commit(). If a step fails, the
  // later ones are skipped and a file already at that path stays as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    dialogs_.ShowError(Text(Message::kHallSaveFailed, file.errorString()));
    return false;
  }
  return true;
}

void HallWindow::AskSaveRecord() {
  // Beside the hall, named after it: hall.csv's record is hall-记录.xlsx.
  const QFileInfo hall(path_);
  // completeBaseName() drops only the last suffix: "a.b.csv" gives "a.b".
  const QString suggested =
      hall.dir().filePath(Text(Message::kHallRecordName, hall.completeBaseName()) + kXlsx);
  const QString path = QFileDialog::getSaveFileName(this, Text(Message::kHallSave), suggested,
                                                    Text(Message::kHallSaveFilter));
  // A cancelled dialog returns an empty path. The result can be ignored, since SaveRecord()
  // reports a failure itself.
  if (!path.isEmpty()) SaveRecord(path);
}

bool HallWindow::MayClose() {
  if (!sending()) return true;
  if (!dialogs_.Confirm(Text(Message::kHallCloseQuestion), windowTitle())) return false;
  // Stop() lets the frame on the line finish, and the window may be deleted before Finish() is
  // called, so the end of sending is announced from here.
  run_->Stop();
  // The frame on the line goes on leaving; nothing follows it.
  emit SendingChanged(false);
  return true;
}

// An ignored event keeps the window open and the run going; an accepted one deletes the window,
// through Qt::WA_DeleteOnClose.
void HallWindow::closeEvent(QCloseEvent* event) {
  if (!MayClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace ledcfg
