// SPDX-License-Identifier: MIT
// The one-shot wait for the master module's answer, behind an interface so
// that tests can tick it when the reply is in.
#pragma once

#include <QObject>
#include <QTimer>

namespace ledcfg {

class ReplyTimer : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Arming while armed starts the wait anew; one tick follows.
  virtual void Arm(int interval_ms) = 0;
  virtual void Disarm() = 0;
  virtual bool IsArmed() const = 0;

 signals:
  void Tick();
};

class QtReplyTimer : public ReplyTimer {
  Q_OBJECT

 public:
  explicit QtReplyTimer(QObject* parent = nullptr);
  void Arm(int interval_ms) override;
  void Disarm() override;
  bool IsArmed() const override;

 private:
  QTimer timer_;
};

}  // namespace ledcfg
