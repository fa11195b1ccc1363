// faces.h -- the narrow interfaces modules hand one another: a module offers the
// face another needs when it is added, and the other asks for that face by its
// type, never for the module behind it
#pragma once

#include <unordered_map>

namespace vizido {

class Faces {
 public:
  template <typename Face>
  void Offer(Face& face) {
    m_faces[Key<Face>()] = &face;
  }
  // Null when no module offers it (a test that adds only some modules).
  template <typename Face>
  Face* Find() const {
    auto found = m_faces.find(Key<Face>());
    return found == m_faces.end() ? nullptr : static_cast<Face*>(found->second);
  }

 private:
  template <typename Face>
  static const void* Key() {
    static const char key = 0;
    return &key;
  }
  std::unordered_map<const void*, void*> m_faces;
};

}  // namespace vizido
