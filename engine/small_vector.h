// A vector that keeps its first N elements inside itself and moves to the heap beyond them, with
// the part of std::vector's interface the object model uses. Result lists are mostly zero or one
// value long, so most calls never allocate.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace lo {

// Keeps its elements side by side at data_, which points either at the inline_ bytes or at a heap
// block, so reading and iterating need not know which. Growth goes through reserve, which moves
// the elements to a larger block and so invalidates pointers and iterators. The insert and emplace
// forms append first and then rotate the new elements into place. Moving a vector hands over a
// heap block whole but moves inline elements one by one, so pointers to inline elements do not
// survive a move.
template <class T, size_t N>
class SmallVector {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  // Provided, so that an empty list (`return {};`) leaves the inline storage unwritten.
  SmallVector() noexcept {}
  explicit SmallVector(size_t n) { resize(n); }
  SmallVector(size_t n, const T& v) { resize(n, v); }
  SmallVector(std::initializer_list<T> items) : SmallVector(items.begin(), items.end()) {}
  // The iterator constraint keeps a call such as SmallVector(3, 7) for int on the count-and-value
  // constructor, and lets the range be measured first, so storage is reserved once.
  template <std::forward_iterator It>
  SmallVector(It first, It last) {
    reserve(size_t(std::distance(first, last)));
    for (; first != last; ++first) new (data_ + size_++) T(*first);
  }
  SmallVector(const SmallVector& o) : SmallVector(o.begin(), o.end()) {}
  // The member initialisers have already made this vector empty and inline, which is the state
  // take expects.
  SmallVector(SmallVector&& o) noexcept { take(std::move(o)); }
  ~SmallVector() {
    std::destroy(data_, data_ + size_);
    releaseHeap();
  }

  SmallVector& operator=(const SmallVector& o) {
    if (this != &o) {
      clear();
      reserve(o.size_);
      for (const T& v : o) new (data_ + size_++) T(v);
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& o) noexcept {
    if (this != &o) {
      // Back to empty inline storage first: take overwrites data_ without freeing the old block.
      freeAll();
      take(std::move(o));
    }
    return *this;
  }
  SmallVector& operator=(std::initializer_list<T> items) { return *this = SmallVector(items); }

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  size_t capacity() const noexcept { return capacity_; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& at(size_t i) { return data_[checked(i)]; }
  const T& at(size_t i) const { return data_[checked(i)]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  iterator begin() noexcept { return data_; }
  iterator end() noexcept { return data_ + size_; }
  const_iterator begin() const noexcept { return data_; }
  const_iterator end() const noexcept { return data_ + size_; }
  const_iterator cbegin() const noexcept { return data_; }
  const_iterator cend() const noexcept { return data_ + size_; }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

  void reserve(size_t n) {
    if (n <= capacity_) return;
    // The block is allocated with T's alignment, so releaseHeap must pass the same alignment when
    // it frees it.
    T* fresh = static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    std::uninitialized_move(data_, data_ + size_, fresh);
    std::destroy(data_, data_ + size_);
    releaseHeap();
    data_ = fresh;
    capacity_ = uint32_t(n);
  }
  void clear() noexcept {
    std::destroy(data_, data_ + size_);
    size_ = 0;
  }
  void resize(size_t n) {
    resizeWith(n, [](T* p) { new (p) T(); });
  }
  void resize(size_t n, const T& v) {
    // v may be an element of this vector, which a growing reserve would destroy, so the fill uses
    // a copy.
    T copy(v);
    resizeWith(n, [&copy](T* p) { new (p) T(copy); });
  }

  void push_back(const T& v) { emplace_back(v); }
  void push_back(T&& v) { emplace_back(std::move(v)); }
  template <class... A>
  T& emplace_back(A&&... a) {
    if (size_ < capacity_) return *new (data_ + size_++) T(std::forward<A>(a)...);
    // The argument may live in this vector: build the element before growing.
    T made(std::forward<A>(a)...);
    reserve(grown(size_ + 1));
    return *new (data_ + size_++) T(std::move(made));
  }
  // Needs a non-empty vector: size_ is unsigned and would wrap at 0.
  void pop_back() { data_[--size_].~T(); }

  iterator insert(const_iterator pos, const T& v) { return emplace(pos, v); }
  iterator insert(const_iterator pos, T&& v) { return emplace(pos, std::move(v)); }
  template <class... A>
  iterator emplace(const_iterator pos, A&&... a) {
    // The position is kept as an index because emplace_back may reallocate and leave pos dangling.
    size_t at = size_t(pos - data_);
    emplace_back(std::forward<A>(a)...);
    // Inserting x at 1 in a, b, c first gives a, b, c, x; the rotation makes it a, x, b, c.
    std::rotate(data_ + at, data_ + size_ - 1, data_ + size_);
    return data_ + at;
  }
  // The range must not lie in this vector, as with std::vector.
  template <std::forward_iterator It>
  iterator insert(const_iterator pos, It first, It last) {
    size_t at = size_t(pos - data_);
    size_t old = size_;
    size_t need = old + size_t(std::distance(first, last));
    if (need > capacity_) reserve(grown(need));
    for (; first != last; ++first) new (data_ + size_++) T(*first);
    std::rotate(data_ + at, data_ + old, data_ + size_);
    return data_ + at;
  }
  iterator insert(const_iterator pos, std::initializer_list<T> items) {
    return insert(pos, items.begin(), items.end());
  }
  iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
  iterator erase(const_iterator first, const_iterator last) {
    T* from = data_ + (first - data_);
    T* to = data_ + (last - data_);
    // Erasing positions 1 and 2 of a, b, c, d, e moves d and e down to 1 and 2; the two leftover
    // slots at the end are then destroyed, giving size 3. Capacity is kept.
    T* tail = std::move(to, end(), from);
    std::destroy(tail, end());
    size_ = uint32_t(tail - data_);
    return from;
  }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  size_t checked(size_t i) const {
    if (i >= size_) throw std::out_of_range("SmallVector::at");
    return i;
  }
  bool isInline() const { return data_ == inlineData(); }
  T* inlineData() const { return reinterpret_cast<T*>(inline_); }
  // Doubling keeps repeated appends cheap, and need wins when it is larger: from capacity 4, a
  // need of 5 gives 8 and a need of 11 gives 11.
  size_t grown(size_t need) const { return std::max(need, 2 * size_t(capacity_)); }
  template <class Make>
  void resizeWith(size_t n, Make make) {
    if (n < size_) {
      std::destroy(data_ + n, data_ + size_);
      size_ = uint32_t(n);
      return;
    }
    reserve(n);
    while (size_ < n) make(data_ + size_++);
  }
  void releaseHeap() {
    // data_ is left pointing at the freed block, so a caller that goes on using the vector must
    // set it anew.
    if (!isInline()) ::operator delete(data_, std::align_val_t(alignof(T)));
  }
  void freeAll() {
    clear();
    releaseHeap();
    data_ = inlineData();
    capacity_ = N;
  }
  // Steals a heap buffer, or moves inline elements one by one; `o` is left empty.
  void take(SmallVector&& o) noexcept {
    // This vector must be empty and inline here: o's inline elements number at most N, so they fit
    // without a capacity check.
    if (o.isInline()) {
      std::uninitialized_move(o.data_, o.data_ + o.size_, data_);
      std::destroy(o.data_, o.data_ + o.size_);
      size_ = o.size_;
    } else {
      data_ = o.data_;
      size_ = o.size_;
      capacity_ = o.capacity_;
      // o must let go of the block, or both destructors would free it.
      o.data_ = o.inlineData();
      o.capacity_ = N;
    }
    o.size_ = 0;
  }

  alignas(T) mutable unsigned char inline_[N * sizeof(T)];
  T* data_ = inlineData();
  uint32_t size_ = 0;
  uint32_t capacity_ = N;
};

}  // namespace lo
