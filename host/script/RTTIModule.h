#pragma once
// Registration modules: the classes that tell every script engine about
// enumerations, classes and computed properties.  A module class is entered
// in the global list once at program start; each engine instance then
// creates one module of every class in the list, and the module registers
// its types on that engine.

#include <memory>
#include <vector>

class TfsScript;

class TfsRTTIModule {
public:
    explicit TfsRTTIModule(TfsScript* script);
    virtual ~TfsRTTIModule();
    TfsRTTIModule(const TfsRTTIModule&) = delete;
    TfsRTTIModule& operator=(const TfsRTTIModule&) = delete;

    TfsScript* Script() const { return m_script; }

private:
    TfsScript* m_script;
};

// Creates the module of one class for an engine.
using TfsRTTIModuleClass = std::unique_ptr<TfsRTTIModule> (*)(TfsScript* script);

template <class Module>
std::unique_ptr<TfsRTTIModule> CreateRTTIModule(TfsScript* script)
{
    return std::make_unique<Module>(script);
}

// The global list of registration module classes.
class TfsRTTIModuleList {
public:
    // The list, or nullptr once it has been destroyed at program end (a
    // finaliser that runs later must not touch it).
    static TfsRTTIModuleList* Instance();
    static bool Exists();

    void Add(TfsRTTIModuleClass moduleClass);
    void Remove(TfsRTTIModuleClass moduleClass);
    const std::vector<TfsRTTIModuleClass>& Classes() const { return m_classes; }

private:
    std::vector<TfsRTTIModuleClass> m_classes;
};
