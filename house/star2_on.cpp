/*
 * Activates the next object when called, or does nothing without one.
 */
#include "house/star2_on.h"

void star2_On::nextstaron() {
  if (engine::Object* next = NextstarOn.get()) next->set_active(true);
}
