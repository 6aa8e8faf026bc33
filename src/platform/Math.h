/*
 * Plain value types with per-component arithmetic, plus float helpers in Mathf. Everything is
 * inline and keeps no shared state. A Vec2 turns into a Vec3 with z at 0 without a cast, and xy()
 * goes back by dropping z. Normalizing checks the length first, so a near-zero vector gives zero
 * and not huge or infinite components.
 */
#pragma once
// Small value types shared by the whole game: points, colours and the usual helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace noctel {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  // A length of 1e-6 or less has no usable direction, so callers must be ready for (0, 0) instead
  // of a unit vector.
  Vec2 normalized() const {
    float m = magnitude();
    return m > 1e-6f ? Vec2{x / m, y / m} : Vec2{};
  }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
  static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: a 2D point is a 3D point on the plane
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 normalized() const {
    float m = magnitude();
    return m > 1e-6f ? *this / m : Vec3{};
  }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
  // Lands exactly on the target instead of overshooting: with maxStep 3, going from x 0 towards 10
  // gives 3, and from 8 gives 10. The second test keeps the division away from zero when maxStep
  // is negative.
  static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float m = d.magnitude();
    if (m <= maxStep || m < 1e-9f) return to;
    return from + d / m * maxStep;
  }
  // Clamping t keeps the result between a and b: t = 1.5 gives the same as 1.
  static Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
  }
};

// Opaque white unless told otherwise, so a default Color is visible; clear() is the one with alpha
// 0.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// std::clamp requires lo to be no greater than hi; otherwise the result is undefined.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// From 5 to 0 with step 2 gives 3; from 1 it lands on 0.
inline float MoveTowards(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}
// The tolerance grows with the larger value but never falls below 1e-6: around 1000 it is 0.001,
// while near 0 it stays at 0.000001.
inline bool Approximately(float a, float b) {
  return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
// Angle of a direction, in degrees, counter-clockwise from +x.
inline float Atan2Deg(float y, float x) { return std::atan2(y, x) * Rad2Deg; }
}  // namespace Mathf

}  // namespace noctel
