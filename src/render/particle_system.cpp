// particle_system.cpp -- the petal and bat effects a sprite can run instead of a picture
#include "render/particle_system.h"

#include <cmath>
#include <cstdio>

namespace vizido {

namespace {

constexpr int kPetalPictures = 5;
constexpr int kPetalFrameDelay = 1;
constexpr int kBatFrameDelay = 4;
// Petals start at the bottom centre of the 800 x 600 stage, and that floor ends their fall.
constexpr float kPetalStartX = 400, kPetalFloor = 600;
// A bat whose age passes this limit is reset after 240 moves.
constexpr int kBatMaxAge = 239;
// Petal angles are in degrees and go through this factor; bat phases are passed to sin as radians.
constexpr double kRadiansPerDegree = 0.017453292;

}  // namespace

bool ParticleSystem::Petals() const {
  return m_kind == particles::kPetalsPrepared || m_kind == particles::kPetals;
}

bool ParticleSystem::Bats() const {
  // The range test depends on the order of the kind constants: every kind valued from
  // kOneBatPrepared to kThreeBats counts as bats.
  return m_kind >= particles::kOneBatPrepared && m_kind <= particles::kThreeBats;
}

// Only the three prepared kinds set anything up; any other kind leaves the system as it was.
void ParticleSystem::Prepare(int kind, const RenderServices& services) {
  switch (kind) {
    case particles::kPetalsPrepared:
      SetUpPetals(services);
      break;
    case particles::kOneBatPrepared:
      SetUpBats(1, services);
      break;
    case particles::kThreeBatsPrepared:
      SetUpBats(3, services);
      break;
    default:
      break;
  }
}

void ParticleSystem::Clear() {
  for (auto& texture : m_textures) texture.reset();
  m_kind = particles::kNone;
  m_count = 0;
  m_particles = {};
}

void ParticleSystem::SetUpPetals(const RenderServices& services) {
  for (int i = 0; i < kPetalPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "cg\\_Bara%d.psd", i + 1);
    m_textures[size_t(i)] = std::make_unique<Texture>(&services);
    m_textures[size_t(i)]->Load(name);
  }
  m_count = kMaxParticles;
  for (int j = 0; j < kMaxParticles; ++j) {
    Particle& petal = m_particles[size_t(j)];
    // Petal pictures cycle through 0..4, and the direction alternates, so odd petals drift left.
    petal.texture = j % kPetalPictures;
    petal.frame = 0;
    petal.direction = j % 2;
    petal.countdown = kPetalFrameDelay;
    ResetPetal(petal, services);
  }
}

void ParticleSystem::SetUpBats(int count, const RenderServices& services) {
  // One picture is loaded for a single bat and two otherwise; bat i uses picture i % 2, so three
  // bats use 0, 1, 0.
  for (int i = 0; i < (count == 1 ? 1 : 2); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "cg\\_BatFly%d.psd", i + 1);
    m_textures[size_t(i)] = std::make_unique<Texture>(&services);
    m_textures[size_t(i)]->Load(name);
  }
  m_count = count;
  for (int i = 0; i < count; ++i) {
    Particle& bat = m_particles[size_t(i)];
    bat.texture = i % 2;
    bat.frame = 0;
    bat.direction = i % 2;
    bat.countdown = kBatFrameDelay;
    // The start position (x 100..699, y 240..439) is set only here; ResetBat keeps wherever the
    // bat is.
    bat.x = float(100 + services.Random() % 600);
    bat.y = float(240 + services.Random() % 200);
    ResetBat(bat, services);
  }
}

void ParticleSystem::ResetPetal(Particle& petal, const RenderServices& services) {
  petal.state = 0;
  petal.x = kPetalStartX;
  petal.y = kPetalFloor;
  // Speed is 0.5 to 2.0 pixels per move, the step is 0.5 or 1 degree, and the amplitude is 3.5,
  // 4.5 or 5.5.
  petal.speed = float(services.Random() % 10) / 6.0f + 0.5f;
  petal.angle = 0;
  petal.angle_step = float(services.Random() % 2) * 0.5f + 0.5f;
  petal.amplitude = float(services.Random() % 3) + 3.5f;
}

void ParticleSystem::ResetBat(Particle& bat, const RenderServices& services) {
  bat.state = 0;  // age in frames
  // Horizontal speed ranges from -1.0 to 0.9, and the phase step is 10 or 30.
  bat.speed = float(services.Random() % 20) * 0.1f - 1.0f;
  bat.angle = 0;  // phase
  bat.angle_step = float(services.Random() % 2) * 20.0f + 10.0f;
  bat.amplitude = 1;
}

void ParticleSystem::MovePetal(Particle& p, const RenderServices& services) const {
  p.x += p.direction == 1 ? -p.speed : p.speed;
  if (p.state == 0) {
    p.angle += p.angle_step;
    // A throw arc up from the bottom centre, then a fall.
    if (p.angle > 180)
      p.state = 1;
    else
      p.y = kPetalFloor - float(std::sin(p.angle * kRadiansPerDegree)) * p.angle * p.amplitude;
  } else {
    p.y += p.speed;
  }
  const Texture* texture = m_textures[size_t(p.texture)].get();
  float width = texture ? float(texture->Width()) : 0;
  // A petal is reset once it has fallen back to the floor or has left the stage sideways, counting
  // its picture's width on the left.
  if ((p.state == 1 && p.y >= kPetalFloor) || p.x >= 800 || p.x <= -width) ResetPetal(p, services);
}

void ParticleSystem::MoveBat(Particle& p, const RenderServices& services) {
  p.state += 1;
  p.x += p.speed;
  p.angle += p.angle_step;
  // With amplitude 1, a bat bobs at most one pixel per move.
  p.y += float(std::sin(p.angle)) * p.amplitude;
  if ((p.speed < 0 && p.x < 100) || (p.speed > 0 && p.x > 700) || (p.amplitude < 0 && p.y < 240) ||
      (p.amplitude > 0 && p.y > 440) || p.state > kBatMaxAge)
    ResetBat(p, services);
}

void ParticleSystem::Move(const RenderServices& services) {
  if (!Petals() && !Bats()) return;
  for (int i = 0; i < m_count; ++i) {
    Particle& p = m_particles[size_t(i)];
    if (Petals())
      MovePetal(p, services);
    else
      MoveBat(p, services);
  }
}

void ParticleSystem::Draw(const Surface& target, int offset_x, int offset_y, int alpha,
                          int brightness) const {
  if (!Petals() && !Bats()) return;
  for (int i = 0; i < m_count; ++i) {
    const Particle& p = m_particles[size_t(i)];
    const Texture* texture = m_textures[size_t(p.texture)].get();
    if (p.frame == -1 || !texture) continue;
    if (const uint32_t* pixels = texture->FramePixels(p.frame)) {
      PictureView view{pixels, texture->Width(), texture->Height(), texture->Pitch(),
                       texture->FrameOpaque(p.frame)};
      // Positions are floored, so fractional movement shows as whole-pixel steps.
      DrawPicture(target, view, offset_x + int(std::floor(p.x)), offset_y + int(std::floor(p.y)),
                  alpha, brightness);
    }
  }
}

void ParticleSystem::Animate() {
  if (!Petals() && !Bats()) return;
  const int delay = Petals() ? kPetalFrameDelay : kBatFrameDelay;
  for (int i = 0; i < m_count; ++i) {
    Particle& p = m_particles[size_t(i)];
    // Petals change picture frame on every call, and bats on every fourth.
    if (--p.countdown > 0) continue;
    p.countdown = delay;
    const Texture* texture = m_textures[size_t(p.texture)].get();
    int frames = texture ? texture->FrameCount() : 0;
    // Wraps to frame 0 past the last frame; without a texture the count is 0, so the frame stays
    // 0.
    if (++p.frame >= frames) p.frame = 0;
  }
}

}  // namespace vizido
