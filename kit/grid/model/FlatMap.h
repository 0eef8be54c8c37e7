// The data source's sparse stores: an open-addressing hash map (and set) keyed
// by row identifiers (uint32) or cell keys (uint64). Keys and values live in
// two arrays; the all-ones key marks an empty slot and can never be stored.
// Nothing here knows about rows or cells; the data source gives the keys meaning.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace TamrinDataView::Internal {

// Value type of a set: takes no room in the value array.
struct FlatEmpty {};

// Linear probing with backward-shift deletion, so there are no tombstones and
// a lookup stops at the first empty slot; filled to 7/8. The hash is mapped to
// any table size by a multiply-high, so the table grows by half instead of
// doubling, and keys and values share one allocation: at a million rows every
// byte per entry shows. Each map mixes its keys with a seed of its own:
// iterating one table yields keys in its hash order, and inserting them into
// another table that hashed the same way would pile them into one run.
// Iteration order is the slot order: arbitrary.
template <typename K, typename V = FlatEmpty> class FlatMap {
    static_assert(std::is_unsigned_v<K>, "FlatMap: unsigned keys only");

public:
    static constexpr K kEmptyKey = std::numeric_limits<K>::max();
    static constexpr bool kIsSet = std::is_same_v<V, FlatEmpty>;

    // One occupied slot, as iteration yields it.
    struct Entry {
        K key;
        V& value;
    };

    class iterator {
    public:
        iterator(const FlatMap* map, std::size_t slot)
            : mMap(map)
            , mSlot(slot) {
            skip();
        }
        Entry operator*() const { return {mMap->keys()[mSlot], mMap->valueAt(mSlot)}; }
        iterator& operator++() {
            ++mSlot;
            skip();
            return *this;
        }
        bool operator==(const iterator& other) const { return mSlot == other.mSlot; }

    private:
        void skip() {
            while (mSlot < mMap->mCapacity && mMap->keys()[mSlot] == kEmptyKey)
                ++mSlot;
        }
        const FlatMap* mMap;
        std::size_t mSlot;
    };

    FlatMap() = default;
    FlatMap(const FlatMap&) = delete;
    FlatMap& operator=(const FlatMap&) = delete;
    FlatMap(FlatMap&& other) noexcept { swap(other); }
    FlatMap& operator=(FlatMap&& other) noexcept {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }
    ~FlatMap() { release(); }

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    std::size_t capacity() const { return mCapacity; }
    // Bytes held by the table (what the memory figures count).
    std::size_t bytesAllocated() const { return mCapacity ? layoutBytes(mCapacity) : 0; }

    iterator begin() const { return iterator(this, 0); }
    iterator end() const { return iterator(this, mCapacity); }

    bool contains(K key) const { return findSlot(key) != kNotFound; }

    // Asks the processor to fetch the slot key would sit in, ahead of a
    // find: a pass over many keys in an order of its own then overlaps its
    // cache misses instead of paying for them one after another.
    void prefetch(K key) const {
        if (mCapacity == 0) return;
        const std::size_t slot = home(key);
        __builtin_prefetch(keys() + slot);
        if constexpr (!kIsSet) __builtin_prefetch(valuePtr(slot));
    }

    V* find(K key) {
        const std::size_t slot = findSlot(key);
        return slot == kNotFound ? nullptr : &valueAt(slot);
    }
    const V* find(K key) const {
        const std::size_t slot = findSlot(key);
        return slot == kNotFound ? nullptr : &valueAt(slot);
    }

    // The stored value, or fallback when the key is absent.
    V valueOr(K key, V fallback) const {
        const V* found = find(key);
        return found ? *found : fallback;
    }

    // The value under key, default-constructed first when absent.
    V& operator[](K key) { return *tryEmplace(key).first; }

    // Inserts a default value when key is absent; answers the value and
    // whether it was inserted.
    std::pair<V*, bool> tryEmplace(K key) {
        if (key == kEmptyKey)
            throw std::invalid_argument("FlatMap: the all-ones key names no entry");
        if ((mSize + 1) * kLoadDen > mCapacity * kLoadNum) rehash(grownCapacity(mSize + 1));
        std::size_t slot = home(key);
        K* k = keys();
        while (k[slot] != kEmptyKey) {
            if (k[slot] == key) return {&valueAt(slot), false};
            slot = next(slot);
        }
        k[slot] = key;
        if constexpr (!kIsSet) new (valuePtr(slot)) V();
        ++mSize;
        return {&valueAt(slot), true};
    }

    // Stores value under key, constructing it in place when the key is new.
    template <typename T> void set(K key, T&& value) {
        if (key == kEmptyKey)
            throw std::invalid_argument("FlatMap: the all-ones key names no entry");
        if (V* found = find(key)) {
            *found = std::forward<T>(value);
            return;
        }
        if ((mSize + 1) * kLoadDen > mCapacity * kLoadNum) rehash(grownCapacity(mSize + 1));
        std::size_t slot = home(key);
        K* k = keys();
        while (k[slot] != kEmptyKey)
            slot = next(slot);
        k[slot] = key;
        if constexpr (!kIsSet) new (valuePtr(slot)) V(std::forward<T>(value));
        ++mSize;
    }
    void insert(K key) { tryEmplace(key); }

    // Removes key; answers whether it was there.
    bool erase(K key) {
        std::size_t hole = findSlot(key);
        if (hole == kNotFound) return false;
        destroyAt(hole);
        // Backward shift: pull later members of the probe run into the hole
        // when their home slot does not lie cyclically between hole and them.
        K* k = keys();
        std::size_t probe = next(hole);
        while (k[probe] != kEmptyKey) {
            const std::size_t want = home(k[probe]);
            const bool stays =
                hole <= probe ? (want > hole && want <= probe) : (want > hole || want <= probe);
            if (!stays) {
                k[hole] = k[probe];
                if constexpr (!kIsSet) new (valuePtr(hole)) V(std::move(valueAt(probe)));
                destroyAt(probe);
                hole = probe;
            }
            probe = next(probe);
        }
        --mSize;
        return true;
    }

    // Removes every entry whose key doomed(key) accepts, in one sweep of the
    // table instead of a probe per key; answers how many went. The holes are
    // closed in place afterwards: from a slot that was free before, each
    // entry in probe order moves to the first free slot from its home, so
    // every lookup still finds its key and nothing is allocated.
    template <typename Pred> std::size_t eraseIf(const Pred& doomed) {
        if (mSize == 0) return 0;
        K* k = keys();
        // Below 7/8 load there is always a free slot; no run crosses it.
        std::size_t start = 0;
        while (k[start] != kEmptyKey)
            ++start;
        std::size_t gone = 0;
        for (std::size_t slot = 0; slot < mCapacity; ++slot) {
            if (k[slot] == kEmptyKey || !doomed(k[slot])) continue;
            destroyAt(slot);
            ++gone;
        }
        if (gone == 0) return 0;
        mSize -= std::uint32_t(gone);
        std::size_t slot = start;
        for (std::size_t n = 1; n < mCapacity; ++n) {
            slot = next(slot);
            if (k[slot] == kEmptyKey) continue;
            std::size_t target = home(k[slot]);
            while (target != slot && k[target] != kEmptyKey)
                target = next(target);
            if (target == slot) continue;
            k[target] = k[slot];
            if constexpr (!kIsSet) new (valuePtr(target)) V(std::move(valueAt(slot)));
            destroyAt(slot);
        }
        return gone;
    }

    // Empties the map and gives its memory back.
    void clear() { release(); }

    void reserve(std::size_t count) {
        if (count * kLoadDen > mCapacity * kLoadNum)
            rehash(
                std::max<std::size_t>(kMinCapacity, (count * kLoadDen + kLoadNum - 1) / kLoadNum));
    }

    void swap(FlatMap& other) noexcept {
        std::swap(mData, other.mData);
        std::swap(mSeed, other.mSeed);
        std::swap(mCapacity, other.mCapacity);
        std::swap(mSize, other.mSize);
    }

private:
    static constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kMinCapacity = 8;
    // Grow past 7/8 load, by half.
    static constexpr std::size_t kLoadNum = 7;
    static constexpr std::size_t kLoadDen = 8;
    static constexpr std::uint64_t kFibonacci = 0x9E3779B97F4A7C15ull;

    // Seeds differ in their low bits, the ones sequential keys differ in.
    static std::uint64_t nextSeed() {
        static std::atomic<std::uint64_t> counter{0};
        std::uint64_t x = counter.fetch_add(1, std::memory_order_relaxed) + 1;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    static constexpr std::size_t kAlign = kIsSet ? alignof(K) : std::max(alignof(K), alignof(V));

    static std::size_t valuesOffset(std::size_t capacity) {
        return (capacity * sizeof(K) + kAlign - 1) / kAlign * kAlign;
    }
    static std::size_t layoutBytes(std::size_t capacity) {
        return kIsSet ? capacity * sizeof(K) : valuesOffset(capacity) + capacity * sizeof(V);
    }
    std::size_t grownCapacity(std::size_t wanted) const {
        std::size_t capacity = std::max<std::size_t>(kMinCapacity, mCapacity + mCapacity / 2);
        while (wanted * kLoadDen > capacity * kLoadNum)
            capacity += capacity / 2;
        return capacity;
    }

    K* keys() const { return reinterpret_cast<K*>(mData); }
    // Fibonacci hashing of the key flipped by the seed: a run of sequential
    // keys stays a near-contiguous set, which the golden ratio spreads almost
    // without collisions, while different seeds order the keys differently.
    // The product's high bits are scaled to the table size.
    std::size_t home(K key) const {
        const std::uint64_t x = (std::uint64_t(key) ^ mSeed) * kFibonacci;
        return std::size_t(((unsigned __int128)x * mCapacity) >> 64);
    }
    std::size_t next(std::size_t slot) const { return slot + 1 == mCapacity ? 0 : slot + 1; }
    static_assert(sizeof(void*) == 8, "FlatMap: 64-bit hashing");

    std::size_t findSlot(K key) const {
        if (mSize == 0 || key == kEmptyKey) return kNotFound;
        const K* k = keys();
        std::size_t slot = home(key);
        while (k[slot] != kEmptyKey) {
            if (k[slot] == key) return slot;
            slot = next(slot);
        }
        return kNotFound;
    }

    void* valuePtr(std::size_t slot) const {
        return mData + valuesOffset(mCapacity) + slot * sizeof(V);
    }
    V& valueAt(std::size_t slot) const {
        if constexpr (kIsSet)
            return kSetValue;
        else
            return *std::launder(static_cast<V*>(valuePtr(slot)));
    }

    void destroyAt(std::size_t slot) {
        if constexpr (!kIsSet && !std::is_trivially_destructible_v<V>) valueAt(slot).~V();
        keys()[slot] = kEmptyKey;
    }

    void rehash(std::size_t newCapacity) {
        if (newCapacity > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("FlatMap: too many entries");
        FlatMap bigger;
        bigger.mData = static_cast<unsigned char*>(
            ::operator new(layoutBytes(newCapacity), std::align_val_t(kAlign)));
        bigger.mCapacity = std::uint32_t(newCapacity);
        // Growing keeps the seed: the old slots then come out in the new
        // table's hash order and are written front to back.
        bigger.mSeed = mSeed ? mSeed : nextSeed();
        K* target = bigger.keys();
        for (std::size_t i = 0; i < newCapacity; ++i)
            target[i] = kEmptyKey;
        const K* source = keys();
        for (std::size_t i = 0; i < mCapacity; ++i) {
            if (source[i] == kEmptyKey) continue;
            std::size_t slot = bigger.home(source[i]);
            while (target[slot] != kEmptyKey)
                slot = bigger.next(slot);
            target[slot] = source[i];
            if constexpr (!kIsSet) new (bigger.valuePtr(slot)) V(std::move(valueAt(i)));
            ++bigger.mSize;
        }
        swap(bigger);
    }

    void release() {
        if (!mData) return;
        if constexpr (!kIsSet && !std::is_trivially_destructible_v<V>) {
            const K* k = keys();
            for (std::size_t i = 0; i < mCapacity; ++i)
                if (k[i] != kEmptyKey) valueAt(i).~V();
        }
        ::operator delete(mData, std::align_val_t(kAlign));
        mData = nullptr;
        mCapacity = 0;
        mSize = 0;
    }

    static inline FlatEmpty kSetValue{};

    // Keys, then values, in one block; 32-bit counts keep the object at 24
    // bytes, which matters for the children set of every parent row.
    unsigned char* mData = nullptr;
    std::uint64_t mSeed = 0;
    std::uint32_t mCapacity = 0;
    std::uint32_t mSize = 0;
};

template <typename K> using FlatSet = FlatMap<K, FlatEmpty>;

} // namespace TamrinDataView::Internal
