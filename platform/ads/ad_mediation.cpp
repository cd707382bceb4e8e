/*
 * Keeps the list of notification handlers and calls the matching ones when an implementation
 * delivers. Both kinds of subscription share one list and one id counter, so a single
 * unsubscribe() serves either. Delivery walks a copy of the list but checks the live one before
 * each call, which lets handlers change subscriptions while they run.
 */
#include "platform/ads/ad_mediation.h"

#include <algorithm>
#include <utility>

namespace platform {

const char* to_string(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::MRec:
      return "mrec";
    case AdFormat::AppOpen:
      return "app-open";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

const char* to_string(AdEvent event) {
  switch (event) {
    case AdEvent::Loaded:
      return "loaded";
    case AdEvent::LoadFailed:
      return "load failed";
    case AdEvent::DisplayFailed:
      return "display failed";
    case AdEvent::Displayed:
      return "displayed";
    case AdEvent::Clicked:
      return "clicked";
    case AdEvent::Hidden:
      return "hidden";
    case AdEvent::RewardReceived:
      return "reward received";
    case AdEvent::RevenuePaid:
      return "revenue paid";
  }
  return "?";
}

AdMediation::SubscriptionId AdMediation::subscribe_initialized(InitializedHandler handler) {
  Subscription s;
  // Ids count up from 1 and are not reused, so an old id cannot remove a newer handler.
  s.id = next_id_++;
  s.initialized = true;
  s.on_initialized = std::move(handler);
  subscriptions_.push_back(std::move(s));
  return subscriptions_.back().id;
}

AdMediation::SubscriptionId AdMediation::subscribe(AdFormat format, AdEvent event,
                                                   Handler handler) {
  Subscription s;
  s.id = next_id_++;
  s.format = format;
  s.event = event;
  s.handler = std::move(handler);
  subscriptions_.push_back(std::move(s));
  return subscriptions_.back().id;
}

void AdMediation::unsubscribe(SubscriptionId id) {
  // Keeps the order of the remaining handlers; an unknown id removes nothing. A handler that
  // removes itself mid-call keeps running from the copy held by the delivery.
  subscriptions_.erase(std::remove_if(subscriptions_.begin(), subscriptions_.end(),
                                      [id](const Subscription& s) { return s.id == id; }),
                       subscriptions_.end());
}

bool AdMediation::subscribed(SubscriptionId id) const {
  return std::any_of(subscriptions_.begin(), subscriptions_.end(),
                     [id](const Subscription& s) { return s.id == id; });
}

void AdMediation::deliver_initialized() {
  // Handlers may change the list: walk a copy, and skip the ones removed meanwhile.
  const std::vector<Subscription> now = subscriptions_;
  // An empty std::function would throw when called, so it is skipped.
  for (const Subscription& s : now)
    if (s.initialized && s.on_initialized && subscribed(s.id)) s.on_initialized();
}

void AdMediation::deliver(const AdNotification& notification) {
  // Copied for the same reason as above: a handler that subscribes could reallocate the list being
  // walked.
  const std::vector<Subscription> now = subscriptions_;
  for (const Subscription& s : now) {
    // Start-up subscriptions keep the default format and event, so without the first test they
    // would match a loaded interstitial.
    if (s.initialized || s.format != notification.format || s.event != notification.event) continue;
    // The lookup goes to the live list, so a handler removed by an earlier one in this delivery is
    // passed over.
    if (s.handler && subscribed(s.id)) s.handler(notification);
  }
}

}  // namespace platform
