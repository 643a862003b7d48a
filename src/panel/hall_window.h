// SPDX-License-Identifier: MIT
// A hall's file in a window of its own: every command shown before it is
// sent (its place in the file, the window's words, the frame and its time),
// every bad row in place with the command line's words, and nothing sent
// while one is there. Sent over the main window's link with the pacing of
// send --file, stopped after the frame on the line, and recorded as a sheet
// that send --file takes again.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <memory>

#include "hall/hall_file.h"
#include "hall/hall_plan.h"
#include "panel/dialogs.h"
#include "panel/hall_run.h"
#include "serial/serial_link.h"

namespace ledcfg {

class HallWindow : public QWidget {
  Q_OBJECT

 public:
  HallWindow(const QString& path, SerialLink& link, Dialogs& dialogs, QWidget* parent);

  const QString& path() const { return path_; }
  bool sending() const { return run_ && run_->running(); }
  // Reads the file again, as it is now.
  void Reload();
  // What was sent, as a sheet (.csv) or a workbook (.xlsx); false, said,
  // when it cannot be written.
  bool SaveRecord(const QString& path);
  // Asks before a hall being sent is stopped by closing its window; false
  // when the operator keeps it.
  bool MayClose();

 signals:
  void SendingChanged(bool sending);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void ShowPlan();
  // What the plan holds, above the table: its encoding, commands and time,
  // or what keeps it from being sent.
  QString PlanInfo() const;
  void Send();
  void AskSaveRecord();
  void SetResult(int entry, const QString& text, bool bad);
  void Finish(bool stopped, bool failed);

  QString path_;
  SerialLink& link_;
  Dialogs& dialogs_;
  std::unique_ptr<OpenedHall> opened_;
  HallPlan plan_;
  std::unique_ptr<HallRun> run_;
  QLabel* info_ = nullptr;
  QTableWidget* table_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* reload_ = nullptr;
  QPushButton* save_ = nullptr;
  QList<int> rows_;  // the table's row of each entry of the plan
};

}  // namespace ledcfg
