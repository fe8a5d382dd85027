#pragma once
// A component kept to one registered instance per concrete type T.
//
// Persistent (IsPersistence set before the creation hook runs): the first instance registers and its
// object is kept across scene changes; a later copy destroys its whole object and leaves the
// registration alone. Not persistent: every new instance replaces the registration, nothing is destroyed.
// Destroying the registered instance clears the registration; destroying any other leaves it.
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class Singleton : public Component {
 public:
  bool IsPersistence = false;

  static T* Instance() { return m_Instance.get(); }
  static void setInstance(T* t) { m_Instance = Ref<T>(t); }

  void awake() override {
    T* self = static_cast<T*>(this);
    if (IsPersistence) {
      if (T* current = m_Instance.get()) {
        if (current != self) world().destroy(&gameObject());
        return;
      }
      m_Instance = Ref<T>(self);
      world().dontDestroyOnLoad(&gameObject());
    } else {
      m_Instance = Ref<T>(self);
    }
  }

  void onDestroy() override {
    if (m_Instance.get() == static_cast<T*>(this)) m_Instance = nullptr;
  }

 private:
  static inline Ref<T> m_Instance;
};

}  // namespace engine
