// particle_system.h -- the petal and bat effects a sprite can run instead of a picture
#pragma once

#include <array>
#include <memory>

#include "render/blend.h"
#include "render/render_services.h"
#include "render/texture.h"

namespace vizido {

inline constexpr int kMaxParticles = 50;
inline constexpr int kMaxParticleTextures = 10;

// Particle kinds handed to StartParticles.
namespace particles {
constexpr int kNone = 0;
constexpr int kPetalsPrepared = 1, kPetals = 2;
constexpr int kOneBatPrepared = 8, kOneBat = 9;
constexpr int kThreeBatsPrepared = 10, kThreeBats = 11;
}  // namespace particles

// Fifty petals thrown up from the bottom centre of the stage, or one or three bats
// flying to and fro, each particle on its own picture. Kinds other than petals and
// bats draw nothing.
class ParticleSystem {
 public:
  // Loads the pictures and places the particles of a preparing kind (petals, one bat,
  // three bats); any other kind loads nothing. The kind itself is set apart.
  void Prepare(int kind, const RenderServices& services);
  void SetKind(int kind) { m_kind = kind; }
  int Kind() const { return m_kind; }
  bool HasPictures() const { return m_textures[0] != nullptr; }
  // Releases the pictures and forgets the particles and the kind.
  void Clear();

  // One frame of flight; a particle that leaves its course starts over.
  void Move(const RenderServices& services);
  void Draw(const Surface& target, int offset_x, int offset_y, int alpha, int brightness) const;
  // Each particle's next picture frame once its delay has passed.
  void Animate();

 private:
  struct Particle {
    int texture = 0;
    int frame = -1;  // -1: hidden
    int direction = 0;
    int countdown = 0;
    float state = 0, x = 0, y = 0, speed = 0, angle = 0, angle_step = 0, amplitude = 0;
  };

  bool Petals() const;
  bool Bats() const;
  void SetUpPetals(const RenderServices& services);
  void SetUpBats(int count, const RenderServices& services);
  static void ResetPetal(Particle& petal, const RenderServices& services);
  static void ResetBat(Particle& bat, const RenderServices& services);
  void MovePetal(Particle& petal, const RenderServices& services) const;
  static void MoveBat(Particle& bat, const RenderServices& services);

  int m_kind = particles::kNone;
  std::array<std::unique_ptr<Texture>, kMaxParticleTextures> m_textures;
  std::array<Particle, kMaxParticles> m_particles;
  int m_count = 0;
};

}  // namespace vizido
