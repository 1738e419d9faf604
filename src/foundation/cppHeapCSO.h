#pragma once

#include <cstddef>
#include <map>
#include <mutex>

// A heap whose caller remembers the size of each block.
class cppHeapIntf {
public:
    virtual ~cppHeapIntf() = default;
    virtual void* Alloc(size_t size) = 0;
    virtual void Dealloc2(void* block, size_t size) = 0;
};

// A heap that threads may share: one free list for each multiple of 8 bytes, under one mutex.
class cppHeapCSO : public cppHeapIntf {
public:
    void* Alloc(size_t size) override;
    void Dealloc2(void* block, size_t size) override;

private:
    void populateFreeList(size_t size);

    std::mutex m_mutex;
    std::map<size_t, void*> m_freeLists;
};
