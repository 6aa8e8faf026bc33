#pragma once
// Puts what the physics debug drawing shows beside the shapes themselves into the state dump:
// the pairs touching now and the overlap circles asked since the last physics step. The shapes
// (with triggers and radii) are in each shape's own "shape" field.
#include "platform/Reflection.h"

namespace noctel {

class PhysicsDebugView : public Component {
  NOCTEL_COMPONENT(PhysicsDebugView)
 public:
  bool showShapes = true;
  bool showContacts = true;
  bool showQueries = true;

  static Json Contacts();
  static Json Queries();

  static void Reflect(TypeBuilder<PhysicsDebugView>& t);
};

}  // namespace noctel
