// persistent_array.h — a buffer that jobs read and write, allocated once.
//
// PersistentArray<T> owns `length` zero-cleared elements of a plain type from Allocate until
// Dispose (or its destruction); it never grows, so nothing is allocated after start-up. Jobs get
// a JobSpan of it: a pointer and a length, copied into the job record by value. The owner must
// complete the jobs that use a span before disposing of the array.
#pragma once

#include <cassert>
#include <cstring>
#include <memory>
#include <type_traits>

namespace eng {

// What a job record holds: the array's storage, not owned.
template <typename T>
struct JobSpan {
    T* data = nullptr;
    int length = 0;

    T& operator[](int i) const {
        assert(i >= 0 && i < length);
        return data[i];
    }
};

template <typename T>
class PersistentArray {
    static_assert(std::is_trivially_copyable_v<T>, "persistent arrays hold plain records");

public:
    PersistentArray() = default;
    explicit PersistentArray(int length) { Allocate(length); }
    PersistentArray(const PersistentArray&) = delete;
    PersistentArray& operator=(const PersistentArray&) = delete;
    ~PersistentArray() { Dispose(); }

    // Replaces any earlier storage with `length` cleared elements (none for length <= 0).
    void Allocate(int length) {
        Dispose();
        if (length <= 0) {
            created_ = true;
            return;
        }
        data_ = std::make_unique<T[]>(static_cast<size_t>(length));
        std::memset(static_cast<void*>(data_.get()), 0, sizeof(T) * static_cast<size_t>(length));
        length_ = length;
        created_ = true;
    }
    void Dispose() {
        data_.reset();
        length_ = 0;
        created_ = false;
    }

    bool IsCreated() const { return created_; }
    int Length() const { return length_; }
    T& operator[](int i) {
        assert(i >= 0 && i < length_);
        return data_[static_cast<size_t>(i)];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < length_);
        return data_[static_cast<size_t>(i)];
    }
    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    JobSpan<T> Span() { return {data_.get(), length_}; }

private:
    std::unique_ptr<T[]> data_;  // null when empty or disposed
    int length_ = 0;
    bool created_ = false;  // Allocate ran and Dispose has not
};

}  // namespace eng
