/*
 * Numbers objects from a shared counter that a reset returns to 1, so ids can recur.
 */
#include "platform/Object.h"

namespace noctel {

namespace {
int64_t nextId = 1;
}

void ResetInstanceIds() { nextId = 1; }

Object::Object() : id_(nextId++), life_(std::make_shared<LifeToken>()) {}

Object::~Object() = default;

}  // namespace noctel
