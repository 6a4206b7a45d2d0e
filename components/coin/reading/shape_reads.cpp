/*
 * Turns a failed index rule into the French text of a warning. firstFault() takes a shape's arrays
 * in the order given; for each, checkUse() applies the rule that fits the way it is read and
 * settles which field to blame, and describe() words the fault. An array that holds enough yields
 * nothing, and the next one is looked at.
 */
#include "shape_reads.h"

namespace pelorane::coin {
namespace {

// Whether the array of `count` values holds all `use` reads; the reason when it does not.
std::optional<QString> checkUse(const Use& use, IndexSpan coordIndex, std::int64_t count,
                                const Array& array, const char* part) {
  std::optional<IndexFault> fault;
  // The array's own index field, unless a case below replaces it; describe() chooses its sentence
  // by this pointer.
  const char* through = array.indexField;
  switch (use.kind) {
    case Use::Kind::None:
      return std::nullopt;
    case Use::Kind::InOrder:
      fault = checkCount(use.needed, count);
      // An array read in order has no index field to blame, so the empty name leads describe() to
      // the sentence about the values themselves.
      through = "";
      break;
    case Use::Kind::ThroughCoordIndex:
      fault = checkThroughCoordIndex(coordIndex, count);
      through = "coordIndex";
      break;
    case Use::Kind::InStep:
      fault = checkInStep(coordIndex, use.index, count);
      break;
    case Use::Kind::PerPart:
      fault = checkPerPart(use.index, use.needed, count);
      break;
    case Use::Kind::Missing:
      return QStringLiteral("« %1 » vide alors que la liaison le demande")
          .arg(QLatin1String(array.indexField));
  }
  if (!fault) return std::nullopt;
  return describe(*fault, array, through, part);
}

}  // namespace

QString describe(const IndexFault& fault, const Array& array, const char* through,
                 const char* part) {
  // fault.count is the size of the array for an index out of range, but the number required for
  // the two other kinds.
  switch (fault.kind) {
    case IndexFault::Kind::OutOfRange:
      return QStringLiteral("« %1 » : index %2 en position %3, hors des %4 (%5)")
          .arg(QLatin1String(through))
          .arg(fault.value)
          .arg(fault.position)
          .arg(QString::fromUtf8(array.values))
          .arg(fault.count);
    case IndexFault::Kind::ShortRun:
      return QStringLiteral("« %1 » : %2 sommets pour la %3 en position %4, il en faut %5")
          .arg(QLatin1String(through))
          .arg(fault.value)
          .arg(QString::fromUtf8(part))
          .arg(fault.position)
          .arg(fault.count);
    case IndexFault::Kind::TooFew:
      break;
  }
  // Compares addresses, not text: a caller that wants the sentence about a short index passes
  // array.indexField itself.
  if (through == array.indexField)
    return QStringLiteral("« %1 » : %2 index, il en faut %3")
        .arg(QLatin1String(through))
        .arg(fault.value)
        .arg(fault.count);
  return QStringLiteral("%1 : %2, il en faut %3")
      .arg(QString::fromUtf8(array.values))
      .arg(fault.value)
      .arg(fault.count);
}

std::optional<ShapeFault> wrongNode(const char* field, const char* expected, ShapePart part) {
  return fault(QStringLiteral("« %1 » ne tient pas un nœud %2")
                   .arg(QLatin1String(field), QLatin1String(expected)),
               part);
}

// The first of `reads` that goes past its array.
std::optional<ShapeFault> firstFault(std::initializer_list<Reads> reads, IndexSpan coordIndex,
                                     const char* part) {
  // When several arrays are too short, their order in the list decides which one is reported, and
  // with it the ShapePart.
  for (const Reads& r : reads) {
    if (auto reason = checkUse(r.use, coordIndex, r.count, r.array, part))
      return fault(*reason, r.part);
  }
  return std::nullopt;
}

}  // namespace pelorane::coin
