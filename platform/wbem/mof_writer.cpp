#include "wbem/mof_writer.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"

namespace winplat::wbem {
namespace {

std::wstring Quoted(std::wstring_view textValue) {
  std::wstring result = L"\"";
  for (wchar_t c : textValue) {
    switch (c) {
      case L'\\': result += L"\\\\"; break;
      case L'"': result += L"\\\""; break;
      case L'\n': result += L"\\n"; break;
      case L'\t': result += L"\\t"; break;
      case L'\r': result += L"\\r"; break;
      default:
        if (c < 0x20) {
          static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
          result += L"\\x";
          for (int shift = 12; shift >= 0; shift -= 4) result += kHex[(c >> shift) & 0xF];
        } else {
          result += c;
        }
    }
  }
  return result + L"\"";
}

std::wstring InstanceText(const Object& object, const std::wstring& indent);

std::wstring ItemText(CIMTYPE type, const Scalar& item, const std::wstring& indent) {
  if (const auto* object = std::get_if<ObjectRef>(&item)) return *object ? InstanceText(**object, indent) : L"NULL";
  if (const auto* textValue = std::get_if<std::wstring>(&item)) return Quoted(*textValue);
  std::wstring number = ScalarText(type, item);
  if (std::holds_alternative<double>(item) && number.find_first_of(L".eEn") == std::wstring::npos) number += L".0";
  return number;
}

std::wstring ValueText(const Value& value, const std::wstring& indent) {
  if (value.null) return L"NULL";
  if (!value.IsArray()) return value.items.empty() ? L"NULL" : ItemText(value.type, value.items.front(), indent);
  std::wstring result = L"{";
  for (size_t i = 0; i < value.items.size(); ++i) {
    if (i) result += L", ";
    result += ItemText(value.ElementType(), value.items[i], indent);
  }
  return result + L"}";
}

std::wstring FlavorText(LONG flavor) {
  std::wstring words;
  auto add = [&](const wchar_t* word) { words += (words.empty() ? L"" : L" ") + std::wstring(word); };
  if (flavor & WBEM_FLAVOR_FLAG_PROPAGATE_TO_INSTANCE) add(L"ToInstance");
  if (!(flavor & WBEM_FLAVOR_FLAG_PROPAGATE_TO_DERIVED_CLASS)) add(L"Restricted");
  if (flavor & WBEM_FLAVOR_NOT_OVERRIDABLE) add(L"DisableOverride");
  if (flavor & WBEM_FLAVOR_AMENDED) add(L"Amended");
  return words;
}

std::wstring QualifierText(const Qualifier& q) {
  std::wstring result = q.name;
  const Scalar* item = q.value.Item();
  bool plainTrue = item && std::holds_alternative<bool>(*item) && std::get<bool>(*item);
  if (q.value.IsArray())
    result += ValueText(q.value, L"");
  else if (!plainTrue)
    result += L"(" + ValueText(q.value, L"") + L")";
  std::wstring flavor = FlavorText(q.flavor);
  if (!flavor.empty()) result += L": " + flavor;
  return result;
}

// The qualifiers a declaration gives itself, as "[a, b(1)] "; the parameter IDs follow
// from the parameters' order.
std::wstring QualifierListText(const Qualifiers& qualifiers) {
  std::wstring result;
  for (const Qualifier& q : qualifiers.list) {
    if ((q.flavor & WBEM_FLAVOR_ORIGIN_PROPAGATED) || text::EqualsNoCase(q.name, L"ID")) continue;
    result += (result.empty() ? L"[" : L", ") + QualifierText(q);
  }
  return result.empty() ? result : result + L"] ";
}

std::wstring TypeText(CIMTYPE type, const std::wstring& refClass) {
  CIMTYPE element = type & ~CIM_FLAG_ARRAY;
  if (element == CIM_REFERENCE) return refClass + L" ref";
  if (element == CIM_OBJECT) return refClass.empty() ? L"object" : refClass;
  return std::wstring(TypeName(element));
}

std::wstring Declarator(const std::wstring& name, CIMTYPE type) {
  return name + ((type & CIM_FLAG_ARRAY) ? L"[]" : L"");
}

std::wstring PropertyText(const PropertyDef& p) {
  std::wstring result = L"\t" + QualifierListText(p.qualifiers) + TypeText(p.type, p.refClass) + L" " +
                        Declarator(p.name, p.type);
  if (!p.defaultValue.null) result += L" = " + ValueText(p.defaultValue, L"\t");
  return result + L";\n";
}

long long ParameterId(const PropertyDef& p) {
  const Qualifier* id = p.qualifiers.Find(L"ID");
  const Scalar* item = id ? id->value.Item() : nullptr;
  return item && std::holds_alternative<long long>(*item) ? std::get<long long>(*item) : -1;
}

std::wstring MethodText(const MethodDef& m) {
  std::vector<const PropertyDef*> parameters;
  for (const ClassRef& side : {m.in, m.out}) {
    if (!side) continue;
    for (const PropertyDef& p : side->properties) {
      if (text::EqualsNoCase(p.name, L"ReturnValue") && side == m.out) continue;
      bool listed = std::any_of(parameters.begin(), parameters.end(),
                                [&](const PropertyDef* other) { return text::EqualsNoCase(other->name, p.name); });
      if (!listed) parameters.push_back(&p);
    }
  }
  std::stable_sort(parameters.begin(), parameters.end(),
                   [](const PropertyDef* a, const PropertyDef* b) { return ParameterId(*a) < ParameterId(*b); });
  std::wstring result = L"\t" + QualifierListText(m.qualifiers) +
                        (m.returnType == CIM_EMPTY ? L"void" : TypeText(m.returnType, L"")) + L" " + m.name + L"(";
  for (size_t i = 0; i < parameters.size(); ++i) {
    const PropertyDef& p = *parameters[i];
    if (i) result += L", ";
    result += QualifierListText(p.qualifiers) + TypeText(p.type, p.refClass) + L" " + Declarator(p.name, p.type);
  }
  return result + L");\n";
}

std::wstring ClassText(const ClassDef& cls) {
  std::wstring result = QualifierListText(cls.qualifiers) + L"class " + cls.name;
  if (!cls.superclass.empty()) result += L" : " + cls.superclass;
  result += L"\n{\n";
  for (const PropertyDef& p : cls.properties)
    if (p.local) result += PropertyText(p);
  for (const MethodDef& m : cls.methods)
    if (m.local) result += MethodText(m);
  return result + L"};\n";
}

std::wstring InstanceText(const Object& object, const std::wstring& indent) {
  std::wstring result = L"instance of " + object.ClassName() + L"\n" + indent + L"{\n";
  for (size_t i = 0; i < object.values.size(); ++i) {
    const PropertyDef& p = object.cls->properties[i];
    const Value& v = object.values[i];
    if (v.null && p.defaultValue.null) continue;
    result += indent + L"\t" + p.name + L" = " + ValueText(v, indent + L"\t") + L";\n";
  }
  return result + indent + L"}";
}

}  // namespace

std::wstring MofObjectText(const Object& object) {
  if (object.isClass) return ClassText(*object.cls);
  return InstanceText(object, L"") + L";\n";
}

std::wstring MofRepositoryText() {
  std::lock_guard guard(RepositoryLock());
  std::wstring result;
  for (Namespace* ns : Namespaces()) {
    if (ns->Classes().empty()) continue;
    if (!result.empty()) result += L"\n";
    result += L"#pragma namespace(" + Quoted(L"\\\\.\\" + ns->Name()) + L")\n";
    // The system classes come with the namespace; a text that names them defines them.
    for (const ClassRef& cls : ns->Classes())
      if (!cls->name.starts_with(L"__")) result += L"\n" + ClassText(*cls);
    for (const ObjectPtr& instance : ns->AllInstances()) result += L"\n" + MofObjectText(*instance);
  }
  return result;
}

}  // namespace winplat::wbem
