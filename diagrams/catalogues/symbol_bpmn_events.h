// The message, timer, escalation, conditional and link events of the Business Processes
// catalogue, in the diamond and in the circle frame: each trigger is its marker builders and the
// rows that pick a variant recipe (symbol_bpmn_frames.h), or its own where it draws otherwise.
#pragma once

#include "catalogues/symbol_bpmn_frames.h"

// --- Message: an envelope, its flap's apex at the centre ---

void KDMessageStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize);
// Three output paths instead of the Standard builder's two, with the ring kept apart from the
// envelope so a caller can treat them differently. All three share one type, so the compiler
// accepts them in any order; pass marker, frame, ring exactly as declared.
void KDMessageNonInterruptingGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame, LGraphicsPath& ring,
                                             const Vec2<float>& halfSize);
// Takes the same two paths in the same order as the Standard builder, event then frame, with no
// separate marker path. The envelope therefore has to share one of the two, and a caller cannot
// restyle it alone through a third argument.
void KDMessageCatchingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& frame, const Vec2<float>& halfSize);
// Matches the NonInterrupting builder's order, marker, frame, then rings, with the last path
// holding more than one ring. Since the two signatures are identical in type, choosing the wrong
// builder still compiles and shows up only in the drawing.
void KDMessageBoundaryNonInterruptingGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame,
                                                     LGraphicsPath& rings, const Vec2<float>& halfSize);
// Rings come first and marker last here, the reverse of the boundary non-interrupting builder
// above, while frame stays in the middle. Copying a call from one to the other without exchanging
// those two arguments compiles, yet puts the envelope in the path meant for the rings.
void KDMessageThrowingGatewayPathMake(LGraphicsPath& rings, LGraphicsPath& frame, LGraphicsPath& marker,
                                      const Vec2<float>& halfSize);
// Two paths again, but the first is the marker, not the event as in the Standard and Catching
// builders, and no path is set aside for a ring. The types agree with those builders, so a caller
// has to know which kind it called before it styles the first path.
void KDMessageEndGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame, const Vec2<float>& halfSize);
// Sole circle-frame builder for messages, against eight message Event makers declared below; the
// diamond frame has six builders for its eight. The order inner, outer, marker is the one the
// other circle-frame builders in this header follow, so a change to it here would break the
// pattern for callers that treat them alike.
void KDMessageStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                    const Vec2<float>& halfSize);

// --- Timer: a clock of two hands and eight ticks (the circle frame's with a face) ---

void KDTimerStandardGatewayPathMake(LGraphicsPath& marker, LGraphicsPath& frame, const Vec2<float>& halfSize);
// Four paths where the Standard timer builder has two, so the two cannot stand in for each other
// behind one function type. Frame is last here, whereas the message builders put it second; the
// clock is third, in the place the other four-path builders give their marker.
void KDTimerNonInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& clock,
                                           LGraphicsPath& frame, const Vec2<float>& halfSize);
// The third path is named clock but sits in the marker position of the other circle-frame
// builders, so the same calling pattern fits. Unlike the diamond's clock this one includes a face,
// so the two timer drawings are not interchangeable outlines.
void KDTimerStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& clock,
                                  const Vec2<float>& halfSize);

// --- Escalation: a notched arrowhead pointing up ---

void KDEscalationInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                             LGraphicsPath& frame, const Vec2<float>& halfSize);
// Named for the Interrupting kind, as there is no Standard escalation maker in the list below. Six
// escalation Event makers are declared against this one circle-frame builder, so an edit to its
// outline may reach more than the kind in its name.
void KDEscalationInterruptingEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                           const Vec2<float>& halfSize);

// --- Conditional: a sheet ruled from its left edge ---

void KDConditionalStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                          LGraphicsPath& frame, const Vec2<float>& halfSize);
// Same three paths and order as the message and escalation circle builders. The arguments are all
// non-const references of one type, and the void return gives a caller no status to test.
void KDConditionalStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                        const Vec2<float>& halfSize);

// --- Link: a block arrow pointing right ---

void KDLinkCatchingGatewayPathMake(LGraphicsPath& rings, LGraphicsPath& marker, LGraphicsPath& frame,
                                   const Vec2<float>& halfSize);
// Standard is only part of this builder's name: the link makers below are Catching and Throwing,
// with no LinkStandardEvent among them. Do not expect a maker for each builder name, or the
// reverse.
void KDLinkStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                 const Vec2<float>& halfSize);

// --- Error: a lightning bolt from the lower left to the upper right ---

void KDErrorInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                        LGraphicsPath& frame, const Vec2<float>& halfSize);
// Three error Event makers are declared below, Interrupting, BoundaryInterrupting and End, and
// none is called Standard. This is the one circle-frame bolt builder they have in this header.
void KDErrorStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                  const Vec2<float>& halfSize);

// --- Cancel: a thick diagonal cross, one twelve-point outline ---

void KDCancelBoundaryInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                                 LGraphicsPath& frame, const Vec2<float>& halfSize);
// A single outline of twelve points covers the whole cross: four arms with two tip corners each
// give 8, and the four inner corners between arms make 12. As one outline it has no overlap at the
// centre, which two crossed bars would have.
void KDCancelStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                   const Vec2<float>& halfSize);

// --- Compensation: two rewind triangles pointing left ---

void KDCompensationInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                               LGraphicsPath& frame, const Vec2<float>& halfSize);
// Identical in type and argument order to the Interrupting and Throwing builders beside it. Only
// the function chosen tells the three apart, so a row that names the wrong one compiles without
// complaint.
void KDCompensationBoundaryInterruptingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer,
                                                       LGraphicsPath& marker, LGraphicsPath& frame,
                                                       const Vec2<float>& halfSize);
// The diamond frame has three compensation builders for four makers, Interrupting,
// BoundaryInterrupting, Throwing and End; no builder here carries the End name.
void KDCompensationThrowingGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                           LGraphicsPath& frame, const Vec2<float>& halfSize);
// Counterpart of the throwing builder below, with the same signature. No CompensationStandardEvent
// maker is declared, so the name marks a shared drawing and not a kind in the catalogue.
void KDCompensationStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                         const Vec2<float>& halfSize);
// Separate from the Standard builder although it takes the same inner, outer and marker paths; a
// change to the rewind triangles in one does not by itself carry over to the other, so check both.
void KDCompensationThrowingEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                         const Vec2<float>& halfSize);

// --- Signal: an upright triangle ---

void KDSignalStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                     LGraphicsPath& frame, const Vec2<float>& halfSize);
// One circle builder and one diamond builder serve a trigger with eight makers in each frame, so
// any edit to the triangle should be checked across those kinds.
void KDSignalStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                   const Vec2<float>& halfSize);

// --- Multiple: a pentagon, apex up; the Start kinds a six-pointed star ---

void KDMultipleStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                       LGraphicsPath& frame, const Vec2<float>& halfSize);
// No event ring.
void KDMultipleStartGatewayPathMake(LGraphicsPath& outer, LGraphicsPath& marker, LGraphicsPath& frame,
                                    const Vec2<float>& halfSize);
// Declares the pentagon version. It shares its signature with the Start builder below, so the
// compiler cannot catch a mix-up of pentagon and star; in the diamond frame it can, because the
// Start builder there takes three paths and the Standard one four.
void KDMultipleStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                     const Vec2<float>& halfSize);
// Draws the six-pointed star. Unlike its diamond counterpart, which drops the event ring path, it
// keeps the full inner, outer, marker set.
void KDMultipleStartEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                  const Vec2<float>& halfSize);

// --- Parallel multiple: a plus sign, one twelve-point outline ---

void KDParallelMultipleStandardGatewayPathMake(LGraphicsPath& event, LGraphicsPath& outer, LGraphicsPath& marker,
                                               LGraphicsPath& frame, const Vec2<float>& halfSize);
// The plus has the same point count as the cancel cross, 4 arms × 2 tip corners + 4 inner corners
// = 12, but stands upright where that one is diagonal. Keep the two distinct when editing either,
// since orientation is what separates them.
void KDParallelMultipleStandardEventPathMake(LGraphicsPath& inner, LGraphicsPath& outer, LGraphicsPath& marker,
                                             const Vec2<float>& halfSize);

// Each row passes a bare name and ends without a semicolon, so the macro itself has to supply a
// complete declaration. Rows ending in Gateway belong to the diamond frame and those ending in
// Event to the circle; each kind appears once in both, 60 and 60. A new kind needs a row here for
// each frame it supports, even when it reuses an existing path builder, as
// MessageInterruptingGateway has no builder of its own name above.
KD_BPMN_DECLARE_MAKER(MessageStandardGateway)
KD_BPMN_DECLARE_MAKER(MessageInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MessageNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MessageCatchingGateway)
KD_BPMN_DECLARE_MAKER(MessageBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MessageBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MessageThrowingGateway)
KD_BPMN_DECLARE_MAKER(MessageEndGateway)
KD_BPMN_DECLARE_MAKER(TimerStandardGateway)
KD_BPMN_DECLARE_MAKER(TimerInterruptingGateway)
KD_BPMN_DECLARE_MAKER(TimerNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(TimerCatchingGateway)
KD_BPMN_DECLARE_MAKER(TimerBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(TimerBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(EscalationInterruptingGateway)
KD_BPMN_DECLARE_MAKER(EscalationNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(EscalationBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(EscalationBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(EscalationThrowingGateway)
KD_BPMN_DECLARE_MAKER(EscalationEndGateway)
KD_BPMN_DECLARE_MAKER(ConditionalStandardGateway)
KD_BPMN_DECLARE_MAKER(ConditionalInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ConditionalNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ConditionalCatchingGateway)
KD_BPMN_DECLARE_MAKER(ConditionalBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ConditionalBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(LinkCatchingGateway)
KD_BPMN_DECLARE_MAKER(LinkThrowingGateway)
KD_BPMN_DECLARE_MAKER(MessageStandardEvent)
KD_BPMN_DECLARE_MAKER(MessageInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MessageNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MessageCatchingEvent)
KD_BPMN_DECLARE_MAKER(MessageBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MessageBoundaryNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MessageThrowingEvent)
KD_BPMN_DECLARE_MAKER(MessageEndEvent)
KD_BPMN_DECLARE_MAKER(TimerStandardEvent)
KD_BPMN_DECLARE_MAKER(TimerInterruptingEvent)
KD_BPMN_DECLARE_MAKER(TimerNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(TimerCatchingEvent)
KD_BPMN_DECLARE_MAKER(TimerBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(TimerBoundaryNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(EscalationInterruptingEvent)
KD_BPMN_DECLARE_MAKER(EscalationNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(EscalationBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(EscalationBoundaryNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(EscalationThrowingEvent)
KD_BPMN_DECLARE_MAKER(EscalationEndEvent)
KD_BPMN_DECLARE_MAKER(ConditionalStandardEvent)
KD_BPMN_DECLARE_MAKER(ConditionalInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ConditionalNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ConditionalCatchingEvent)
KD_BPMN_DECLARE_MAKER(ConditionalBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ConditionalBoundaryNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(LinkCatchingEvent)
KD_BPMN_DECLARE_MAKER(LinkThrowingEvent)

KD_BPMN_DECLARE_MAKER(ErrorInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ErrorBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ErrorEndGateway)
KD_BPMN_DECLARE_MAKER(CancelBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(CancelEndGateway)
KD_BPMN_DECLARE_MAKER(CompensationInterruptingGateway)
KD_BPMN_DECLARE_MAKER(CompensationBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(CompensationThrowingGateway)
KD_BPMN_DECLARE_MAKER(CompensationEndGateway)
KD_BPMN_DECLARE_MAKER(SignalStandardGateway)
KD_BPMN_DECLARE_MAKER(SignalInterruptingGateway)
KD_BPMN_DECLARE_MAKER(SignalNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(SignalCatchingGateway)
KD_BPMN_DECLARE_MAKER(SignalBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(SignalBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(SignalThrowingGateway)
KD_BPMN_DECLARE_MAKER(SignalEndGateway)
KD_BPMN_DECLARE_MAKER(MultipleStandardGateway)
KD_BPMN_DECLARE_MAKER(MultipleInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MultipleNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MultipleCatchingGateway)
KD_BPMN_DECLARE_MAKER(MultipleBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MultipleBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(MultipleThrowingGateway)
KD_BPMN_DECLARE_MAKER(MultipleEndGateway)
KD_BPMN_DECLARE_MAKER(MultipleStartGateway)
KD_BPMN_DECLARE_MAKER(ParallelMultipleStandardGateway)
KD_BPMN_DECLARE_MAKER(ParallelMultipleInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ParallelMultipleNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ParallelMultipleCatchingGateway)
KD_BPMN_DECLARE_MAKER(ParallelMultipleBoundaryInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ParallelMultipleBoundaryNonInterruptingGateway)
KD_BPMN_DECLARE_MAKER(ErrorInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ErrorBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ErrorEndEvent)
KD_BPMN_DECLARE_MAKER(CancelBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(CancelEndEvent)
KD_BPMN_DECLARE_MAKER(CompensationInterruptingEvent)
KD_BPMN_DECLARE_MAKER(CompensationBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(CompensationThrowingEvent)
KD_BPMN_DECLARE_MAKER(CompensationEndEvent)
KD_BPMN_DECLARE_MAKER(SignalStandardEvent)
KD_BPMN_DECLARE_MAKER(SignalInterruptingEvent)
KD_BPMN_DECLARE_MAKER(SignalNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(SignalCatchingEvent)
KD_BPMN_DECLARE_MAKER(SignalBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(SignalBoundaryNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(SignalThrowingEvent)
KD_BPMN_DECLARE_MAKER(SignalEndEvent)
KD_BPMN_DECLARE_MAKER(MultipleStandardEvent)
KD_BPMN_DECLARE_MAKER(MultipleInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MultipleNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MultipleCatchingEvent)
KD_BPMN_DECLARE_MAKER(MultipleBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MultipleBoundaryNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(MultipleThrowingEvent)
KD_BPMN_DECLARE_MAKER(MultipleEndEvent)
KD_BPMN_DECLARE_MAKER(MultipleStartEvent)
KD_BPMN_DECLARE_MAKER(ParallelMultipleStandardEvent)
KD_BPMN_DECLARE_MAKER(ParallelMultipleInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ParallelMultipleNonInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ParallelMultipleCatchingEvent)
KD_BPMN_DECLARE_MAKER(ParallelMultipleBoundaryInterruptingEvent)
KD_BPMN_DECLARE_MAKER(ParallelMultipleBoundaryNonInterruptingEvent)
