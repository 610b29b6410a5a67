#pragma once
// Holds one reference to an interface and releases it when it goes.

template <typename T> class StgRef {
public:
    StgRef() = default;
    explicit StgRef(T* p) : m_p(p) {}
    ~StgRef() {
        if (m_p) m_p->Release();
    }
    StgRef(const StgRef&) = delete;
    StgRef& operator=(const StgRef&) = delete;
    T** operator&() { return &m_p; }
    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    T* Detach() {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
};
