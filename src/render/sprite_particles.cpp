// sprite_particles.cpp -- the petal and bat effects a sprite can run instead of a picture
#include <cmath>
#include <cstdio>

#include "render/display.h"
#include "render/sprite.h"

namespace vizido {

namespace {

constexpr int kPetalPictures = 5;
constexpr int kPetalFrameDelay = 1;
constexpr int kBatFrameDelay = 4;
constexpr float kPetalStartX = 400, kPetalFloor = 600;
constexpr int kBatMaxAge = 239;
constexpr double kRadiansPerDegree = 0.017453292;

bool IsPetals(int kind) { return kind == particles::kPetalsPrepared || kind == particles::kPetals; }
bool IsBats(int kind) {
  return kind >= particles::kOneBatPrepared && kind <= particles::kThreeBats;
}

}  // namespace

// A preparing kind loads pictures and places the particles without showing them. A running kind
// only makes visible what an earlier preparation loaded. Any other kind is stored with nothing set
// up.
void Sprite::StartParticles(int kind) {
  switch (kind) {
    case particles::kNone:
      Unload();
      return;
    case particles::kPetalsPrepared:
      SetUpPetals();
      break;
    case particles::kOneBatPrepared:
      SetUpBats(1);
      break;
    case particles::kThreeBatsPrepared:
      SetUpBats(3);
      break;
    case particles::kPetals:
    case particles::kOneBat:
    case particles::kThreeBats:
      m_visible = true;
      break;
    default:
      break;
  }
  m_particleKind = kind;
}

void Sprite::SetUpPetals() {
  Unload();
  // Pictures are numbered from 1 in their file names. Petal j uses picture j % 5, with odd petals
  // drifting left and even ones right.
  for (int i = 0; i < kPetalPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "cg\\_Bara%d.psd", i + 1);
    m_particleTextures[size_t(i)] = std::make_unique<Texture>(&Services());
    m_particleTextures[size_t(i)]->Load(name);
  }
  m_particleCount = kMaxParticles;
  for (int j = 0; j < kMaxParticles; ++j) {
    Particle& petal = m_particles[size_t(j)];
    petal.texture = j % kPetalPictures;
    petal.frame = 0;
    petal.direction = j % 2;
    petal.countdown = kPetalFrameDelay;
    ResetPetal(petal);
  }
  m_brightness = m_alpha = 255;
}

void Sprite::SetUpBats(int count) {
  Unload();
  // One bat needs one picture; three bats share two, alternating by index.
  for (int i = 0; i < (count == 1 ? 1 : 2); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "cg\\_BatFly%d.psd", i + 1);
    m_particleTextures[size_t(i)] = std::make_unique<Texture>(&Services());
    m_particleTextures[size_t(i)]->Load(name);
  }
  m_particleCount = count;
  for (int i = 0; i < count; ++i) {
    Particle& bat = m_particles[size_t(i)];
    bat.texture = i % 2;
    bat.frame = 0;
    bat.direction = i % 2;
    bat.countdown = kBatFrameDelay;
    // Bats start inside the box whose edges (x 100 and 700, y 240 and 440) send them through
    // ResetBat. ResetBat rerolls speed and phase but not position.
    bat.x = float(100 + Services().Random() % 600);
    bat.y = float(240 + Services().Random() % 200);
    ResetBat(bat);
  }
  m_brightness = m_alpha = 255;
}

void Sprite::ResetPetal(Particle& petal) {
  petal.state = 0;
  petal.x = kPetalStartX;
  petal.y = kPetalFloor;
  // With Random() % 10 at 0..9, the speed is 0.5..2.0 px per frame. The arc's step is 0.5 or 1
  // degree and its height factor 3.5, 4.5 or 5.5.
  petal.speed = float(Services().Random() % 10) / 6.0f + 0.5f;
  petal.angle = 0;
  petal.angle_step = float(Services().Random() % 2) * 0.5f + 0.5f;
  petal.amplitude = float(Services().Random() % 3) + 3.5f;
}

void Sprite::ResetBat(Particle& bat) {
  bat.state = 0;  // age in frames
  // Horizontal speed is -1.0..0.9 px per frame and can be 0, leaving only the age limit to reset
  // the bat.
  bat.speed = float(Services().Random() % 20) * 0.1f - 1.0f;
  bat.angle = 0;  // phase
  bat.angle_step = float(Services().Random() % 2) * 20.0f + 10.0f;
  bat.amplitude = 1;
}

void Sprite::DrawParticles(const Surface& target, int offset_x, int offset_y, Advance advance) {
  bool petals = IsPetals(m_particleKind), bats = IsBats(m_particleKind);
  if (!petals && !bats) return;
  for (int i = 0; i < m_particleCount; ++i) {
    Particle& p = m_particles[size_t(i)];
    const Texture* texture = m_particleTextures[size_t(p.texture)].get();
    if (advance == Advance::Yes) {
      if (petals) {
        p.x += p.direction == 1 ? -p.speed : p.speed;
        if (p.state == 0) {
          // At angle 90 with amplitude 3.5, the petal stands 90 * 3.5 = 315 px above the floor, at
          // y 285. With a step of 0.5, the arc lasts 361 frames.
          p.angle += p.angle_step;
          // A throw arc up from the bottom centre, then a fall.
          if (p.angle > 180)
            p.state = 1;
          else
            p.y =
                kPetalFloor - float(std::sin(p.angle * kRadiansPerDegree)) * p.angle * p.amplitude;
        } else {
          p.y += p.speed;
        }
        float width = texture ? float(texture->Width()) : 0;
        // A petal starts over once it has fallen back to the floor or has left the 800 px width on
        // either side.
        if ((p.state == 1 && p.y >= kPetalFloor) || p.x >= 800 || p.x <= -width) ResetPetal(p);
      } else {
        p.state += 1;
        p.x += p.speed;
        p.angle += p.angle_step;
        // sin takes the phase as it stands, so with amplitude 1 the bat bobs by at most 1 px per
        // frame.
        p.y += float(std::sin(p.angle)) * p.amplitude;
        if ((p.speed < 0 && p.x < 100) || (p.speed > 0 && p.x > 700) ||
            (p.amplitude < 0 && p.y < 240) || (p.amplitude > 0 && p.y > 440) ||
            p.state > kBatMaxAge)
          ResetBat(p);
      }
    }
    if (p.frame != -1 && texture) {
      if (const uint32_t* pixels = texture->FramePixels(p.frame)) {
        PictureView view{pixels, texture->Width(), texture->Height(), texture->Pitch(),
                         texture->FrameOpaque(p.frame)};
        // floor keeps positions left of 0 in whole steps: -0.5 lands at -1, where truncation would
        // give 0.
        DrawPicture(target, view, offset_x + int(std::floor(p.x)), offset_y + int(std::floor(p.y)),
                    m_alpha, m_brightness);
      }
    }
    // Frames step after the draw: petals every advancing draw, bats every fourth, wrapping to 0;
    // without a picture the frame stays 0.
    if (advance == Advance::Yes && --p.countdown <= 0) {
      p.countdown = petals ? kPetalFrameDelay : kBatFrameDelay;
      int frames = texture ? texture->FrameCount() : 0;
      if (++p.frame >= frames) p.frame = 0;
    }
  }
}

}  // namespace vizido
