#pragma once
// Analytics in the browser: every event goes to a store of its own, the IndexedDB database
// "brindlewick-analytics" (object store "events", one record per event with the fields of a line
// of the desktop's analytics.jsonl: time, name, params), apart from the stored settings.
//
// The record is handed to the browser at once; the browser writes it in the background. When the
// store cannot be opened or written (storage turned off, a private window that refuses it), one
// problem line says so and events stay in memory, as on the desktop.

#include <memory>

#include "platform/analytics/file_analytics.h"

namespace platform {

class StoreAnalytics : public FileAnalytics {
 public:
  // One per process: the browser's answers come back to the newest one.
  StoreAnalytics(engine::MainQueue& queue, engine::Log& log, Clock clock = {});
  ~StoreAnalytics() override;

  void record_event(const std::string& name, const std::string& param,
                    const AnalyticsValue& value) override;
  void record_named_event(const std::string& name) override;

  // Makes one for Game's host (app/game.h); the data dir is not used.
  static std::unique_ptr<FileAnalytics> make(const std::filesystem::path& data_dir,
                                             engine::MainQueue& queue, engine::Log& log);

 private:
  void store(const AnalyticsEvent& event);

  engine::Log& log_;
  Clock clock_;
};

}  // namespace platform
