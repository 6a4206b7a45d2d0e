/*
 * Makes test controls for four fixed class ids, with a distinct result for an unknown class and
 * for a creation the environment tells it to refuse. The output pointer is cleared first, so it is
 * null after either failure.
 */
#include "test_control_factory.h"

#include "journal.h"
#include "test_control.h"

namespace testcontrol {

QStringList TestControlFactory::classIds() const {
  return {"{06646724-BCF3-11D0-9518-00C04FC2DD79}", "{86A88967-7A20-11D2-8EDA-00600818EDB1}",
          "{4B6E3013-6E45-11D0-9309-0020AFE05CC8}", "{332F83AF-3367-45C8-819F-9F7AE87410F8}"};
}

pelorane::HResult TestControlFactory::createControl(const QString& classId, QWidget* parent,
                                                    pelorane::Control** control,
                                                    QString* description) {
  *control = nullptr;
  if (!classIds().contains(classId, Qt::CaseInsensitive)) return pelorane::kClassNotAvailable;
  if (Listed("PELORANE_TEST_FAIL_CREATE", classId)) {
    if (description) *description = "Création refusée par le composant de test";
    return pelorane::kFail;
  }
  *control = new TestControl(classId.toUpper(), parent);
  // The id was upper-cased for the control, so journal lines spell it alike however the host wrote
  // it.
  return pelorane::kOk;
}

}  // namespace testcontrol
