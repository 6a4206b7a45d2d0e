// A shown world's bindable nodes: the first of each kind is in force, routes and scripts bind
// others, the headlight follows the bound NavigationInfo and the view the bound Viewpoint.
#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

class BindingsInControlTest : public ComponentTest {
 protected:
  // Bound nodes are listed as kind and DEF name, such as "Viewpoint V2"; a test can compare the
  // whole list or look for one entry.
  QStringList bound() const { return control_->property(kDispidBindings).toStringList(); }
  bool headlight() const { return control_->property(kDispidHeadlight).toBool(); }
  QString camera() const { return control_->property(kDispidCamera).toString(); }

  // Puts the VRML header in front of `text`, so callers pass only the nodes. control_ must already
  // be created, and the world is fully loaded on return because put waits for it.
  void show(const char* name, const QByteArray& text) {
    put(control_.get(), writeWorld(QLatin1String(name), "#VRML V2.0 utf8\n" + text));
  }
};

TEST_F(BindingsInControlTest, TheFirstOfEachKindIsInForce) {
  control_.reset(create(kCosmo));
  // This part has to be on disk before the world that inlines it is loaded, since the Inline names
  // it by a relative URL in the same folder.
  writeWorld(QStringLiteral("partie.wrl"),
             "#VRML V2.0 utf8\nDEF IB Background {} DEF IV Viewpoint {}\n");
  show("premiers.wrl",
       "Inline { url \"partie.wrl\" }\n"
       "DEF B1 Background { skyColor 1 0 0 } DEF B2 Background {}\n"
       "DEF N1 NavigationInfo { headlight FALSE } DEF N2 NavigationInfo {}\n"
       "DEF V1 Viewpoint { position 0 0 7 } DEF V2 Viewpoint {}\n"
       "Shape { geometry Box {} }\n");
  // The whole list is compared, so its order counts too. IB and IV stand earlier in the scene than
  // B1 and V1, yet nodes from an Inline are not expected to be bound.
  EXPECT_EQ(bound(),
            (QStringList{QStringLiteral("Background B1"), QStringLiteral("NavigationInfo N1"),
                         QStringLiteral("Viewpoint V1")}));
  // N2 leaves headlight at its VRML default of TRUE, so a false answer can only come from N1.
  EXPECT_FALSE(headlight());
}

TEST_F(BindingsInControlTest, AScriptBindsAndTheViewAndHeadlightFollow) {
  control_.reset(create(kCortona));
  // Once running, the script binds the second Viewpoint and NavigationInfo.
  show("liee.wrl",
       "DEF V1 Viewpoint { position 0 0 10 } DEF V2 Viewpoint { position 3 0 20 }\n"
       "DEF N1 NavigationInfo {} DEF N2 NavigationInfo { headlight FALSE }\n"
       "Shape { geometry Box {} }\n"
       "DEF T TimeSensor { loop TRUE }\n"
       "DEF S Script { eventIn SFTime tick eventOut SFBool bind field SFBool done FALSE\n"
       "  url \"javascript: function tick(t) { if (!done) { done = true; bind = true; } }\" }\n"
       "ROUTE T.time TO S.tick\n"
       "ROUTE S.bind TO V2.set_bind\nROUTE S.bind TO N2.set_bind\n");
  // The binding needs some ticks of the TimeSensor, so the event loop has to run before it can
  // show. The checks below depend on it, hence ASSERT.
  ASSERT_TRUE(runUntil([&] { return bound().contains(QStringLiteral("Viewpoint V2")); }))
      << qPrintable(bound().join(QLatin1Char(',')));
  // Both routes carry the same `bind` event, so no second wait is made for N2.
  EXPECT_TRUE(bound().contains(QStringLiteral("NavigationInfo N2")));
  EXPECT_FALSE(headlight());
  // The camera text starts with the position. The trailing space ends the last number, so "3 0
  // 200" would not match; V1 would give "0 0 10 ".
  EXPECT_TRUE(camera().startsWith(QStringLiteral("3 0 20 "))) << qPrintable(camera());
}

TEST_F(BindingsInControlTest, ALinkToAViewpointBindsIt) {
  control_.reset(create(kBlaxxun));
  // The URL is a bare fragment, so it names a viewpoint in the world already shown. `done` limits
  // the script to one call, though the looping sensor keeps ticking.
  show("vues.wrl",
       "DEF V1 Viewpoint { position 0 0 10 } DEF Loin Viewpoint { position 0 0 30 }\n"
       "Shape { geometry Box {} }\n"
       "DEF T TimeSensor { loop TRUE }\n"
       "DEF S Script { eventIn SFTime tick field SFBool done FALSE\n"
       "  url \"javascript: function tick(t) {\n"
       "    if (!done) { done = true; Browser.loadURL(new MFString('#Loin'), new MFString()); } "
       "}\" }\n"
       "ROUTE T.time TO S.tick\n");
  ASSERT_TRUE(runUntil([&] { return bound().contains(QStringLiteral("Viewpoint Loin")); }))
      << qPrintable(bound().join(QLatin1Char(',')));
  EXPECT_TRUE(camera().startsWith(QStringLiteral("0 0 30 "))) << qPrintable(camera());
}

}  // namespace
}  // namespace pelorane::coin::test
