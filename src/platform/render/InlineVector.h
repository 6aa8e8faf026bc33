/*
 * Stores up to N elements inside the object and moves to a heap block when more are needed. Every
 * access goes through data(), which picks the heap block whenever there is one. Growth never
 * shrinks back: clear and assign keep the block, so a reused vector soon stops allocating.
 */
#pragma once
// A vector of plain values that keeps its first N in place: a frame holds hundreds of sprite
// quads, and four corners and six indices each should cost no allocation.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace noctel {

template <class T, size_t N>
class InlineVector {
  // Elements are moved with memcpy and dropped without destructor calls, which only trivially
  // copyable types allow.
  static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  InlineVector() = default;
  InlineVector(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
  InlineVector(const InlineVector& o) { assign(o.begin(), o.end()); }
  InlineVector(InlineVector&& o) noexcept { Take(o); }
  InlineVector& operator=(const InlineVector& o) {
    if (this != &o) assign(o.begin(), o.end());
    return *this;
  }
  InlineVector& operator=(InlineVector&& o) noexcept {
    if (this != &o) {
      heap_.reset();
      Take(o);
    }
    return *this;
  }
  InlineVector& operator=(std::initializer_list<T> items) {
    assign(items.begin(), items.end());
    return *this;
  }

  void assign(const T* first, const T* last) {
    // With the size at 0 first, a growth inside insert copies no old elements.
    size_ = 0;
    insert(end(), first, last);
  }
  void reserve(size_t n) {
    // Growing replaces the storage, so pointers and iterators taken earlier are no longer valid.
    if (n <= capacity_) return;
    std::unique_ptr<T[]> grown(new T[n]);
    if (size_) std::memcpy(grown.get(), data(), size_ * sizeof(T));
    heap_ = std::move(grown);
    capacity_ = n;
  }
  void push_back(const T& v) {
    if (size_ == capacity_) {
      T copy = v;  // v may live in this vector
      reserve(capacity_ * 2);
      data()[size_++] = copy;
      return;
    }
    data()[size_++] = v;
  }
  // Appends (draw data only ever grows at its end); the range may not come from this vector.
  void insert(iterator at, const T* first, const T* last) {
    size_t n = static_cast<size_t>(last - first);
    // A position other than the end is ignored: nothing is inserted.
    if (at != end() || n == 0) return;
    // At least doubling keeps repeated appends cheap: 6 items into an empty vector with N = 4
    // reserve 8.
    if (size_ + n > capacity_) reserve(std::max(size_ + n, capacity_ * 2));
    std::memmove(data() + size_, first, n * sizeof(T));
    size_ += n;
  }
  void insert(iterator at, std::initializer_list<T> items) {
    insert(at, items.begin(), items.end());
  }
  void clear() { size_ = 0; }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return heap_ ? heap_.get() : inline_; }
  const T* data() const { return heap_ ? heap_.get() : inline_; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }
  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }

 private:
  // Expects this vector to hold no heap block when the other's elements are inline, since data()
  // would prefer the block; move assignment resets it beforehand.
  void Take(InlineVector& o) {
    size_ = o.size_;
    capacity_ = o.capacity_;
    if (o.heap_) {
      heap_ = std::move(o.heap_);
    } else {
      std::memcpy(inline_, o.inline_, size_ * sizeof(T));
    }
    o.size_ = 0;
    // The source has lost its block, so its capacity must drop to N or its next push_back would
    // write past inline_.
    o.capacity_ = N;
  }

  T inline_[N];
  std::unique_ptr<T[]> heap_;
  size_t size_ = 0;
  size_t capacity_ = N;
};

}  // namespace noctel
