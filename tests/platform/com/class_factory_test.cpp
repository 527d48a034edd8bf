#include <gtest/gtest.h>
#include <sim/com.h>
#include <sim/faults.h>
#include <sim/sim.h>
#include <windows.h>

#include "test_interfaces.h"

namespace {

HRESULT CreateWidget(REFIID riid, void** ppv) {
  IUnknown* widget = NewWidget();
  HRESULT hr = widget->QueryInterface(riid, ppv);
  widget->Release();
  return hr;
}

class CoCreateInstanceTest : public testing::Test {
 protected:
  void SetUp() override { sim::com::AddClass(__uuidof(TestWidget), CreateWidget); }
  ComThread com;
};

struct CreateCase {
  const char* name;
  const CLSID* clsid;
  bool outer;
  DWORD context;
  const IID* iid;
  HRESULT expected;
};

TEST_F(CoCreateInstanceTest, Results) {
  IUnknown* outer = NewWidget();
  const CLSID unknownClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  const CreateCase cases[] = {
      {"registered class, its interface", &__uuidof(TestWidget), false, CLSCTX_INPROC_SERVER, &__uuidof(ITestWidget),
       S_OK},
      {"registered class, IUnknown, all contexts", &__uuidof(TestWidget), false, CLSCTX_ALL, &IID_IUnknown, S_OK},
      {"interface the object lacks", &__uuidof(TestWidget), false, CLSCTX_INPROC_SERVER, &IID_IDispatch,
       E_NOINTERFACE},
      {"class not registered", &unknownClass, false, CLSCTX_INPROC_SERVER, &IID_IUnknown, REGDB_E_CLASSNOTREG},
      {"only an out-of-process server asked for", &__uuidof(TestWidget), false, CLSCTX_LOCAL_SERVER, &IID_IUnknown,
       REGDB_E_CLASSNOTREG},
      {"aggregation", &__uuidof(TestWidget), true, CLSCTX_INPROC_SERVER, &IID_IUnknown, CLASS_E_NOAGGREGATION},
  };
  for (const CreateCase& c : cases) {
    void* object = &object;
    EXPECT_EQ(CoCreateInstance(*c.clsid, c.outer ? outer : nullptr, c.context, *c.iid, &object), c.expected)
        << c.name;
    if (SUCCEEDED(c.expected)) {
      ASSERT_NE(object, nullptr) << c.name;
      EXPECT_EQ(sim::com::RefCount(static_cast<IUnknown*>(object)), 1u) << c.name << ": one reference, the caller's";
      static_cast<IUnknown*>(object)->Release();
    } else {
      EXPECT_EQ(object, nullptr) << c.name << ": the out pointer is cleared";
    }
  }
  EXPECT_EQ(CoCreateInstance(__uuidof(TestWidget), nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
  outer->Release();
}

TEST_F(CoCreateInstanceTest, TheLatestRegistrationAndFaultsComeFirst) {
  sim::com::AddClass(__uuidof(TestWidget), [](REFIID, void** ppv) {
    *ppv = nullptr;
    return E_ACCESSDENIED;
  });
  IUnknown* widget = nullptr;
  EXPECT_EQ(CoCreateInstance(__uuidof(TestWidget), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&widget)),
            E_ACCESSDENIED);
  sim::Reset();  // the test's classes end with the world
  ComThread again;
  EXPECT_EQ(CoCreateInstance(__uuidof(TestWidget), nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&widget)),
            REGDB_E_CLASSNOTREG);
  sim::faults::Fail("CoCreateInstance", E_OUTOFMEMORY);
  IGlobalInterfaceTable* git = nullptr;
  EXPECT_EQ(CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&git)),
            E_OUTOFMEMORY);
  EXPECT_EQ(git, nullptr);
}

TEST_F(CoCreateInstanceTest, ClassObjectCreatesInstancesAndRefusesAggregation) {
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(__uuidof(TestWidget), CLSCTX_INPROC_SERVER, nullptr, IID_PPV_ARGS(&factory)), S_OK);
  ITestWidget* widget = nullptr;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&widget)), S_OK);
  ASSERT_NE(widget, nullptr);
  widget->Release();
  IUnknown* outer = NewWidget();
  IUnknown* aggregated = outer;
  EXPECT_EQ(factory->CreateInstance(outer, IID_PPV_ARGS(&aggregated)), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(aggregated, nullptr);
  outer->Release();
  factory->Release();
}

// A factory object of the test's own, to see what CoCreateInstance hands it.
class RecordingFactory : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    *ppv = (riid == IID_IUnknown || riid == IID_IClassFactory) ? this : nullptr;
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
    lastOuter = pUnkOuter;
    return CreateWidget(riid, ppv);
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

  ULONG refs = 1;
  IUnknown* lastOuter = nullptr;
};

TEST_F(CoCreateInstanceTest, FactoryObjectDecidesAndIsHeldUntilReset) {
  RecordingFactory factory;
  sim::com::AddClassFactory(__uuidof(TestWidget), &factory);
  EXPECT_EQ(factory.refs, 2u);
  IUnknown* outer = NewWidget();
  IUnknown* object = nullptr;
  ASSERT_EQ(CoCreateInstance(__uuidof(TestWidget), outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(factory.lastOuter, outer);
  EXPECT_EQ(factory.refs, 2u) << "the call's own reference is released";
  object->Release();
  outer->Release();
  sim::Reset();
  EXPECT_EQ(factory.refs, 1u);
}

}  // namespace
